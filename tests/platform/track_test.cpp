// Track in scene data and as geometry: splines, junction records, connections and followers read
// from JSON, "at" placement on a spline with its errors, and the ballast, sleepers and rails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/carried_state_guard.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/path_resolver.h"
#include "engine/scene/scene_loader.h"
#include "engine/world/world.h"
#include "platform/splines/junction_control.h"
#include "platform/splines/spline_computer.h"
#include "platform/splines/spline_follower.h"
#include "platform/splines/track_mesh.h"
#include "platform/splines/track_placement.h"

namespace {
/// A junction rule wired from scene data: leave where the record is armed.
class RuleProbe : public Behaviour {
public:
    // Point indices in the order they were reported. The tests compare the whole list, so a
    // repeated or extra report shows up as well as a missing one.
    std::vector<int> seen;
    // Runs as a follower's nodeReached call and gets no arguments, so it asks for the follower
    // that is reporting at this moment. The point is recorded before the junction is looked at, so
    // points without a record are listed too.
    void Apply() {
        SplineFollower* f = SplineFollower::Reporting();
        ASSERT_NE(f, nullptr);
        seen.push_back(f->reportedPoint());
        // Null for a point that has no record, as for P1, so both the pointer and its armed flag
        // are tested before switching.
        JunctionControl* j = f->spline->Junction(f->reportedPoint());
        if (j && j->junction) f->SwitchAny();
    }
};
}  // namespace

// The two strings are what scene data uses: "RuleProbe" as component type and "Apply" as the call
// in nodeReached. Changing either here means changing TrackScene as well.
RR_REFLECT(RuleProbe) { rr::Type<RuleProbe>("RuleProbe").base<Behaviour>().method("Apply", &RuleProbe::Apply); }

namespace {
namespace fs = std::filesystem;
using rr::json;

// A miss is recorded as a non-fatal failure with the resolver's message, and the null pointer is
// still returned to the caller.
GameObject* Find(const std::string& path) {
    std::string err;
    GameObject* go = rr::FindByPathOrName(path, err);
    EXPECT_NE(go, nullptr) << err;
    return go;
}

// Main line "Track" along +x (points every 10 m, P2 an armed junction onto "Branch", which runs
// along +z from x = 20), a rule object, and a locomotive wired to the rule.
json TrackScene() {
    // Four top-level objects, so one appended by a test gets index 4, which the expected error
    // paths rely on. Branch's points are local to its own position: B0 lands at (20, 0, 0),
    // exactly on P2. Track is 30 m long and Branch 20 m.
    return R"({"objects": [
        {"name": "Track",
         "components": [{"type": "SplineComputer", "connections": [{"point": 2, "spline": "/Branch", "targetPoint": 0}]}],
         "children": [
            {"name": "P0", "transform": {"position": [0, 0, 0]}},
            {"name": "P1", "transform": {"position": [10, 0, 0]}},
            {"name": "P2", "transform": {"position": [20, 0, 0]},
             "components": [{"type": "JunctionControl", "junction": true}]},
            {"name": "P3", "transform": {"position": [30, 0, 0]}}]},
        {"name": "Branch", "transform": {"position": [20, 0, 0]},
         "components": [{"type": "SplineComputer"}],
         "children": [
            {"name": "B0"},
            {"name": "B1", "transform": {"position": [0, 0, 10]}},
            {"name": "B2", "transform": {"position": [0, 0, 20]}}]},
        {"name": "Rule", "components": [{"type": "RuleProbe"}]},
        {"name": "Loco", "components": [{"type": "SplineFollower", "spline": "/Track", "positionMode": "absolute",
                                          "position": 5, "speed": -6,
                                          "nodeReached": [{"target": "/Rule", "component": "RuleProbe", "call": "Apply"}]}]}
    ]})"_json;
}

class TrackSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep the folders apart when several tests run at the same
        // time.
        dir = fs::temp_directory_path() / ("rr_track_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The prefabs folder has to exist beforehand, because an ofstream creates a file but not
        // its parent folder.
        fs::create_directories(dir / "prefabs");
        rr::SetAssetDir(dir.string());
        // Supplies the handling of "at" in scene data. AtNeedsThePlacementInstalled takes it out
        // again to see the load fail.
        rr::InstallTrackPlacement();
    }
    // GoogleTest calls this before the fixture's members are destroyed, so the world still exists
    // while the folder is removed.
    void TearDown() override { fs::remove_all(dir); }
    // Clears the list first, so after a call errors holds the messages of that load alone. The
    // name "test.json" is what each expected message begins with.
    bool Load(const json& scene) {
        errors.clear();
        return rr::LoadSceneJson(scene, "test.json", errors);
    }
    fs::path dir;
    std::vector<std::string> errors;
    rrtest::CarriedStateGuard carried;  // before the world: reset before it is built and after it is gone
    World world;
};

TEST_F(TrackSceneTest, SceneDataWiresSplinesJunctionsAndFollowers) {
    // Fatal on failure, since the lines below dereference objects from the scene. The message
    // checks for an empty list before reading its first entry.
    ASSERT_TRUE(Load(TrackScene())) << (errors.empty() ? "" : errors[0]);
    auto* track = Find("/Track")->GetComponent<SplineComputer>();
    auto* branch = Find("/Branch")->GetComponent<SplineComputer>();
    auto* loco = Find("/Loco")->GetComponent<SplineFollower>();
    auto* rule = Find("/Rule")->GetComponent<RuleProbe>();
    ASSERT_EQ(track->connections.size(), 1u);
    EXPECT_EQ(track->connections[0].spline.get(), branch);
    ASSERT_NE(track->Junction(2), nullptr);
    EXPECT_TRUE(track->Junction(2)->junction);
    EXPECT_EQ(track->Junction(1), nullptr);
    EXPECT_EQ(loco->speed(), 6);  // a negative speed in data is stored as its magnitude
    // Distance 5 on a straight line that starts at the origin and runs along +x is x = 5, before
    // any time has passed.
    EXPECT_NEAR(loco->transform()->position().x, 5, 1e-4f);

    world.RunSeconds(3);  // 18 m: through P1 and P2, then 3 m onto the branch
    EXPECT_EQ(loco->spline.get(), branch);
    // The start at 5 plus 6 m/s for 3 s gives 23, which is 3 past P2 at 20. The connection enters
    // Branch at its point 0, so the distance there counts from 0.
    EXPECT_NEAR(loco->GetDistance(), 3, 0.05f);
    // P0 lies behind the start and B1 is 10 m along the branch, so neither is reached. Arriving on
    // B0 through the switch adds no report of its own.
    EXPECT_EQ(rule->seen, (std::vector<int>{1, 2}));

    // An unarmed junction keeps the follower on the main line.
    track->Junction(2)->junction = false;
    // Back to the first run's starting distance, so the same 18 m are covered and only the
    // junction flag differs.
    loco->SetSpline(track, 5);
    rule->seen.clear();
    world.RunSeconds(3);
    EXPECT_EQ(loco->spline.get(), track);
    EXPECT_NEAR(loco->GetDistance(), 23, 0.05f);
    // The rule was still called at P2 and chose not to switch. The run ends at 23, short of P3 at
    // 30, so there is no third entry.
    EXPECT_EQ(rule->seen, (std::vector<int>{1, 2}));
}

TEST_F(TrackSceneTest, AtPlacesObjectsOnTheSpline) {
    json scene = TrackScene();
    scene["objects"].push_back(R"({"name": "Coin", "at": {"spline": "/Track", "distance": 12.5}})"_json);
    scene["objects"].push_back(
        R"({"name": "Sign", "at": {"spline": "/Branch", "distance": 4, "offset": [2, 1, 0.5]}})"_json);
    // The lamp's path is relative: ".." leads from Lamp to Holder, then down to Siding, whose line
    // runs along +x at z = 100. Distance 4 therefore gives (4, 0, 100).
    scene["objects"].push_back(R"({"name": "Holder", "children": [
        {"name": "Siding", "components": [{"type": "SplineComputer"}],
         "children": [{"name": "S0", "transform": {"position": [0, 0, 100]}},
                      {"name": "S1", "transform": {"position": [10, 0, 100]}}]},
        {"name": "Lamp", "at": {"spline": "../Siding", "distance": 4}}]})"_json);
    // Distance 30 is exactly the length of Track, so this covers the inclusive end of the range;
    // 31 is refused in the error cases. The instance's own name replaces the prefab's, which is
    // why it is found as /Gem1.
    scene["objects"].push_back(R"({"prefab": "Gem", "name": "Gem1", "at": {"spline": "/Track", "distance": 30}})"_json);
    // The temporary stream is closed at the end of this statement, so the prefab is fully written
    // before the load reads it.
    std::ofstream(dir / "prefabs" / "Gem.json") << R"({"name": "Gem", "children": [{"name": "Shine"}]})";
    ASSERT_TRUE(Load(scene)) << (errors.empty() ? "" : errors[0]);

    auto near = [](const Vec3& a, const Vec3& b) { return glm::length(a - b) < 1e-3f; };
    Transform* coin = Find("/Coin")->transform();
    EXPECT_TRUE(near(coin->position(), {12.5f, 0, 0}));
    EXPECT_TRUE(near(coin->forward(), {1, 0, 0}));
    // Offset in the track's frame: on the branch (heading +z) right is +x.
    Transform* sign = Find("/Sign")->transform();
    // Distance 4 on Branch is (20, 0, 4). The offset adds 2 to the right (+x), 1 up and 0.5
    // forward (+z), giving (22, 1, 4.5).
    EXPECT_TRUE(near(sign->position(), {22, 1, 4.5f}));
    EXPECT_TRUE(near(sign->forward(), {0, 0, 1}));
    EXPECT_TRUE(near(Find("/Holder/Lamp")->transform()->position(), {4, 0, 100}));  // path from the object
    EXPECT_TRUE(near(Find("/Gem1")->transform()->position(), {30, 0, 0}));
}

TEST_F(TrackSceneTest, AtErrorsNameTheValue) {
    struct Case {
        const char* what;
        const char* at;
        const char* error;  // the start of the message
    };
    // Messages are compared by their beginning only. The first case stops after the JSON path,
    // which leaves the resolver's own wording open, while others spell out the value and the
    // allowed range.
    const std::vector<Case> cases = {
        {"a path that names nothing", R"({"spline": "/Nowhere", "distance": 1})", "test.json: /objects/4/at/spline: "},
        {"an object without a spline", R"({"spline": "/Rule", "distance": 1})",
         "test.json: /objects/4/at/spline: '/Rule' has no SplineComputer component"},
        {"no spline", R"({"distance": 1})", "test.json: /objects/4/at: missing 'spline'"},
        {"a spline that is not a path", R"({"spline": 3, "distance": 1})",
         "test.json: /objects/4/at/spline: expected an object path, found an integer"},
        {"no distance", R"({"spline": "/Track"})", "test.json: /objects/4/at: missing 'distance'"},
        {"a distance that is not a number", R"({"spline": "/Track", "distance": "far"})",
         "test.json: /objects/4/at/distance: expected a number, found a string"},
        {"past the end", R"({"spline": "/Track", "distance": 31})",
         "test.json: /objects/4/at/distance: distance 31 is outside the length of '/Track' (0 to 30)"},
        {"before the start", R"({"spline": "/Track", "distance": -1})",
         "test.json: /objects/4/at/distance: distance -1"},
        {"a short offset", R"({"spline": "/Track", "distance": 1, "offset": [1, 2]})",
         "test.json: /objects/4/at/offset: expected an array of 3 numbers"},
        {"an unknown key", R"({"spline": "/Track", "distance": 1, "height": 2})",
         "test.json: /objects/4/at/height: unknown key 'height'"},
        {"not an object", R"(5)", "test.json: /objects/4/at: expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json scene = TrackScene();
        // Each inner pair starts with a string, so the JSON library builds an object from the
        // list. The "at" text is parsed separately because one case is a bare number.
        scene["objects"].push_back({{"name", "Coin"}, {"at", json::parse(c.at)}});
        EXPECT_FALSE(Load(scene));
        ASSERT_EQ(errors.size(), 1u) << errors[0];
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "begins with" test.
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
        // All cases share one world, so objects left by a failed load would also be present when
        // the next case loads.
        EXPECT_TRUE(world.roots().empty());  // nothing of a failed load is left behind
    }
}

TEST_F(TrackSceneTest, AtNeedsThePlacementInstalled) {
    // Undoes the installation from SetUp. Distance 1 is valid on Track, so the absent hook is the
    // only reason left for the load to fail.
    rr::SetPlacementHook(nullptr);
    json scene = TrackScene();
    scene["objects"].push_back(R"({"name": "Coin", "at": {"spline": "/Track", "distance": 1}})"_json);
    EXPECT_FALSE(Load(scene));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("test.json: /objects/4/at: track placement is not available", 0), 0u) << errors[0];
}

// ---- track geometry ----

class TrackMeshTest : public ::testing::Test {
protected:
    // The points are child objects in list order, the same layout the scene data uses. They are
    // added after the component, so the spline has to take them up later than its own creation.
    SplineComputer* MakeSpline(const std::string& name, const std::vector<Vec3>& points) {
        GameObject* go = world.CreateObject(name, nullptr);
        auto* s = go->AddComponent<SplineComputer>();
        for (const Vec3& p : points) world.CreateObject("P", go->transform())->transform()->SetPosition(p);
        return s;
    }
    // Every triangle faces the way its vertices' normals point.
    static void ExpectOutwardWinding(const rr::MeshArrays& m) {
        // These checks are fatal because the loop reads indices in threes and uses them on
        // positions and normals. A failure returns from this helper only; the calling test goes
        // on.
        ASSERT_EQ(m.indices.size() % 3, 0u);
        ASSERT_EQ(m.normals.size(), m.vertexCount());
        ASSERT_EQ(m.uvs.size(), m.vertexCount());
        ASSERT_EQ(m.colours.size(), m.vertexCount());
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
            ASSERT_LT(std::max({a, b, c}), m.vertexCount());
            // For a = (0,0,0), b = (0,0,1), c = (1,0,0) the cross product is (0,1,0), so that
            // order faces up. With three upward normals the dot product below is 3; swapping b and
            // c makes it -3. A triangle without area gives 0 and fails too.
            Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
            EXPECT_GT(glm::dot(face, m.normals[a] + m.normals[b] + m.normals[c]), 0) << "triangle " << i / 3;
        }
    }
    World world;
};

TEST_F(TrackMeshTest, StraightTrackCountsAndShape) {
    // The points are 4 m and 6 m apart, so the counts below hold only if sections are measured
    // along the length and not per pair of points.
    SplineComputer* s = MakeSpline("Line", {{0, 2, 0}, {4, 2, 0}, {10, 2, 0}});
    rr::TrackMeshParams p;  // 1 m sections, sleepers every 0.65 m
    rr::TrackMeshData t = rr::BuildTrackMesh(*s, p);
    // 10 sections, 11 cross-sections; ballast 3 faces, rails 3 faces each, 2 vertices per face edge.
    EXPECT_EQ(t.ballast.vertexCount(), 3u * 2 * 11);
    EXPECT_EQ(t.ballast.indices.size(), 3u * 6 * 10);
    EXPECT_EQ(t.rails.vertexCount(), 2u * 3 * 2 * 11);
    EXPECT_EQ(t.rails.indices.size(), 2u * 3 * 6 * 10);
    // One box with 4 vertices on each of 6 faces and 2 triangles per face. It is built once, and
    // each entry in sleepers is a matrix that places it.
    EXPECT_EQ(t.sleeper.vertexCount(), 24u);
    EXPECT_EQ(t.sleeper.indices.size(), 36u);
    // A sixteenth sleeper would be centred at 0.65 * 15.5 = 10.075, beyond the 10 m end.
    ASSERT_EQ(t.sleepers.size(), 15u);  // centres at 0.325, 0.975, … 9.425
    for (const rr::MeshArrays* m : {&t.ballast, &t.rails, &t.sleeper}) ExpectOutwardWinding(*m);

    // The track runs along +x, so across it is z. Rail tops sit on the curve, one gauge apart.
    const float half = p.gauge * 0.5f, w = p.railWidth * 0.5f;
    int left = 0, right = 0;
    for (const Vec3& v : t.rails.positions) {
        EXPECT_GE(v.y, 2 - p.railHeight - 1e-4f);
        EXPECT_LE(v.y, 2 + 1e-4f);
        // Each rail is centred half a gauge from the middle line, so its vertices may stray from
        // there by at most half the rail's width.
        EXPECT_NEAR(std::fabs(v.z), half, w + 1e-4f);
        (v.z < 0 ? left : right)++;
    }
    EXPECT_EQ(left, right);
    for (const Vec3& v : t.ballast.positions) {
        // Stacked down from the curve at y = 2: rail, then sleeper, then ballast, which may reach
        // no higher than the sleepers' underside.
        EXPECT_LE(v.y, 2 - p.railHeight - p.sleeperSize.y + 1e-4f);
        EXPECT_LE(std::fabs(v.z), p.ballastBottomWidth * 0.5f + 1e-4f);
    }
    for (size_t k = 0; k < t.sleepers.size(); ++k) {
        // With w = 1 the matrix's translation applies and gives the box's centre. The direction
        // further down uses w = 0, which leaves only rotation and scale.
        Vec3 centre = Vec3(t.sleepers[k] * Vec4(0, 0, 0, 1));
        EXPECT_NEAR(centre.x, 0.65f * (static_cast<float>(k) + 0.5f), 1e-3f);
        EXPECT_NEAR(centre.y, 2 - p.railHeight - p.sleeperSize.y * 0.5f, 1e-4f);
        // The box's long side lies across the track.
        Vec3 across = Vec3(t.sleepers[k] * Vec4(1, 0, 0, 0));
        // The transformed unit x axis is as long as the sleeper, so the matrix carries the size as
        // well as the place. The absolute value accepts either direction across the track.
        EXPECT_NEAR(std::fabs(across.z), p.sleeperSize.x, 1e-3f);
    }
}

TEST_F(TrackMeshTest, CurvedTrackAndEveryTrackOfTheWorld) {
    SplineComputer* curve = MakeSpline("Curve", {{0, 0, 0}, {20, 0, 5}, {30, 0, 25}, {32, 0, 50}});
    MakeSpline("Stub", {{5, 0, 5}});  // one point: no curve, no track
    rr::TrackMeshParams p;
    p.step = 2;
    rr::TrackMeshData t = rr::BuildTrackMesh(*curve, p);
    // Rounded up, so a remainder shorter than the step still gets a section. A length of 61, for
    // example, would give 31 sections, 32 cross-sections and 192 ballast vertices.
    const auto sections = static_cast<size_t>(std::ceil(curve->length() / 2));
    EXPECT_EQ(t.ballast.vertexCount(), 6 * (sections + 1));
    EXPECT_EQ(t.rails.indices.size(), 36 * sections);
    ExpectOutwardWinding(t.ballast);
    ExpectOutwardWinding(t.rails);
    // Each rail keeps half a gauge from the curve, in the curve's own frame.
    for (size_t i = 0; i < t.rails.vertexCount(); ++i) {
        const Vec3& v = t.rails.positions[i];
        // Project finds the distance along the curve nearest to the vertex, and Evaluate gives
        // position and rotation there. The dot product with the rotated x axis keeps the sideways
        // part and drops height and any remainder along the track.
        SplineSample at = curve->Evaluate(curve->Project(v));
        float side = std::fabs(glm::dot(v - at.position, at.rotation * Vec3(1, 0, 0)));
        EXPECT_NEAR(side, p.gauge * 0.5f, p.railWidth * 0.5f + 2e-2f) << "vertex " << i;
    }

    // Switched off to show that inactive splines are still collected: the result below has two
    // entries, not one.
    Find("/Stub")->SetActive(false);
    std::vector<rr::SplineTrack> all = rr::BuildAllTrackMeshes(p);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].spline.get(), curve);
    EXPECT_EQ(all[0].mesh.rails.vertexCount(), t.rails.vertexCount());
    // A spline with too few points keeps its entry, with empty arrays, so callers must expect
    // meshes without vertices.
    EXPECT_EQ(all[1].mesh.ballast.vertexCount(), 0u);
    EXPECT_TRUE(all[1].mesh.sleepers.empty());
}
}  // namespace
