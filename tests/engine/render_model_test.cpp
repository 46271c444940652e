// Render data models: shared materials, renderer slots, mesh builders, cameras, quality levels,
// fog, and scene data setting their fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

#include "engine/assets/assets.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/carried_state_guard.h"
#include "engine/core/time.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_loader.h"
#include "engine/world/world.h"

namespace {
namespace fs = std::filesystem;
using rr::json;

// Gives each test its own asset folder on disk and a fresh World. The members are built before
// SetUp runs and destroyed after TearDown, so the folder is removed while the world still stands.
class RenderModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name together keep test processes running side by side from
        // writing into, or deleting, one another's folder.
        dir = fs::temp_directory_path() / ("rr_render_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Makes the parent folder too. Both must exist before Write is used, since an ofstream
        // does not create missing directories.
        fs::create_directories(dir / "materials");
        // Points asset lookups at the new folder before the test body runs, so names such as
        // "mat:Red" resolve to files the test wrote.
        rr::SetAssetDir(dir.string());
    }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next line asks for the asset. A failed open is silent and shows up later as an asset that
    // isn't found.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    // Clears the errors of the load before, so errors[0] belongs to the latest scene even when one
    // test loads several.
    bool Load(const json& scene) {
        errors.clear();
        return rr::LoadSceneJson(scene, "test.json", errors);
    }
    // Joins the errors one per line, to be printed when a load that should succeed fails.
    std::string AllErrors() const {
        std::string s;
        for (auto& e : errors) s += e + "\n";
        return s;
    }
    fs::path dir;
    std::vector<std::string> errors;
    rrtest::CarriedStateGuard carried;  // before the world: reset before it is built and after it is gone
    World world;
};

// ---------------------------------------------------------------- materials and renderers

TEST_F(RenderModelTest, SharedMaterialChangeIsSeenByEveryRenderer) {
    // The two roads name the material in different ways, one through the sharedMaterial field and
    // one as the first entry of the materials list. Both must end up in slot 0.
    ASSERT_TRUE(Load(json::parse(R"({"objects": [
        {"name": "Road1", "components": [{"type": "MeshRenderer", "mesh": "mesh:plane", "sharedMaterial": "mat:Road"}]},
        {"name": "Road2", "components": [{"type": "MeshRenderer", "mesh": "mesh:plane", "materials": ["mat:Road"]}]}
    ]})")))
        << AllErrors();
    auto* a = GameObject::Find("Road1")->GetComponent<MeshRenderer>();
    auto* b = GameObject::Find("Road2")->GetComponent<MeshRenderer>();
    // Two null materials would compare equal on the next line, so both must be present first.
    ASSERT_TRUE(a->sharedMaterial() && b->sharedMaterial());
    // Compares the handles, not the contents: two equal copies would fail here.
    EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());

    // Scrolling the road texture through one renderer moves it on the other too.
    a->sharedMaterial()->SetTextureOffset("_MainTex", Vec2(0.25f, 0.5f));
    // Written through one renderer and read through the other. The "_MainTex" property and the
    // mainTextureOffset field must be two views of one value, so both forms are read.
    EXPECT_EQ(b->sharedMaterial()->GetTextureOffset("_MainTex"), Vec2(0.25f, 0.5f));
    EXPECT_EQ(b->sharedMaterial()->mainTextureOffset, Vec2(0.25f, 0.5f));
    b->sharedMaterial()->SetTextureScale("_MainTex", Vec2(4, 1));
    // The same check in the other direction, written through b and read through a.
    EXPECT_EQ(a->sharedMaterial()->mainTextureScale, Vec2(4, 1));
    // The same name later still gives the same object.
    EXPECT_EQ(Material::Get("Road"), a->sharedMaterial());

    // An instance is a copy: changing it leaves the shared material alone.
    auto own = Material::Instantiate(*a->sharedMaterial());
    // The values differ from the shared (0.25, 0.5), so a copy that still shared its state would
    // show (9, 9) on the next line.
    own->SetTextureOffset("_MainTex", Vec2(9, 9));
    EXPECT_EQ(b->sharedMaterial()->GetTextureOffset("_MainTex"), Vec2(0.25f, 0.5f));

    // Other texture properties are kept by name; unknown ones read neutral.
    auto m = a->sharedMaterial();
    // Neutral means offset 0 and scale 1, which leave texture coordinates unchanged. Reading a
    // property that was not set is not an error.
    EXPECT_EQ(m->GetTextureOffset("_DetailTex"), Vec2(0, 0));
    EXPECT_EQ(m->GetTextureScale("_DetailTex"), Vec2(1, 1));
    m->SetTextureOffset("_DetailTex", Vec2(1, 2));
    EXPECT_EQ(m->GetTextureOffset("_DetailTex"), Vec2(1, 2));
    // Setting one property by name must not spill over into another.
    EXPECT_EQ(m->GetTextureOffset("_MainTex"), Vec2(0.25f, 0.5f));
    // Setting the texture by the "_MainTex" name has to write the mainTexture field, as it does
    // for offset and scale.
    m->SetTexture("_MainTex", rr::Assets::Find<Texture>("checker"));
    EXPECT_EQ(m->mainTexture, rr::Assets::Find<Texture>("checker"));
}

TEST_F(RenderModelTest, MaterialSlots) {
    GameObject* go = GameObject::Create("Wagon");
    auto* r = go->AddComponent<MeshRenderer>();
    // With no slots yet, asking for the shared material gives null instead of reading past an
    // empty list.
    EXPECT_EQ(r->sharedMaterial(), nullptr);
    auto body = Material::Get("Body"), glass = Material::Get("Glass"), paint = Material::Get("Paint");
    r->SetSharedMaterial(body);  // an empty list gets its first slot
    ASSERT_EQ(r->materials.size(), 1u);
    r->materials.push_back(glass);
    // Adding a second slot does not change which one counts as the shared material: it stays slot
    // 0.
    EXPECT_EQ(r->sharedMaterial(), body);
    EXPECT_EQ(r->GetMaterial(1), glass);
    // With two slots the valid indices are 0 and 1. One past the end and a negative index both
    // give null.
    EXPECT_EQ(r->GetMaterial(2), nullptr);
    EXPECT_EQ(r->GetMaterial(-1), nullptr);
    r->SetSharedMaterial(paint);  // replaces slot 0 only
    ASSERT_EQ(r->materials.size(), 2u);
    EXPECT_EQ(r->materials[0], paint);
    EXPECT_EQ(r->materials[1], glass);

    // The registry the backend draws from lists it until it is destroyed.
    auto listed = [r] {
        // Compares addresses without reading through r, and searches the registry afresh at each
        // call.
        for (auto* x : MeshRenderer::All())
            if (x == r) return true;
        return false;
    };
    EXPECT_TRUE(listed());
    world.DestroyImmediate(go);
    // DestroyImmediate takes effect without a frame in between. This was the one renderer in the
    // world, so the whole registry must now be empty.
    EXPECT_TRUE(MeshRenderer::All().empty());
}

TEST_F(RenderModelTest, MaterialsFromFilesAndMadeOnFirstUse) {
    // Covers both ways a file can set texture properties: the mainTexture fields and the named
    // entries of the textures list.
    Write("materials/Glass.json",
          R"({"kind": "unlit", "color": "#336699", "mainTexture": "tex:checker", "mainTextureScale": [2, 3],
              "transparent": true, "textures": [{"name": "_DetailTex", "offset": [0.5, 0]}]})");
    // The JSON itself parses. It is the value of kind that must be refused.
    Write("materials/Broken.json", R"({"kind": "shiny"})");
    auto glass = Material::Get("Glass");
    ASSERT_TRUE(glass);
    EXPECT_EQ(glass->kind, MaterialKind::Unlit);
    // The last pair of hex digits is blue: 0x99 is 153, and 153 / 255 = 0.6.
    EXPECT_NEAR(glass->color.b, 0x99 / 255.0f, 1e-6);
    EXPECT_EQ(glass->mainTexture, rr::Assets::Find<Texture>("checker"));
    // The file set mainTextureScale, and the value is read back through the property name.
    EXPECT_EQ(glass->GetTextureScale("_MainTex"), Vec2(2, 3));
    // The list entry gives an offset and no scale, so a partial entry is accepted.
    EXPECT_EQ(glass->GetTextureOffset("_DetailTex"), Vec2(0.5f, 0));
    EXPECT_TRUE(glass->transparent);

    // A name with no file is made white and lit, and kept.
    auto fresh = Material::Get("Anything");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->kind, MaterialKind::Lit);
    EXPECT_EQ(fresh->color, Color{});
    EXPECT_EQ(fresh->name, "Anything");

    // A broken file is an error that names the file and the value.
    std::string error;
    // Find reports a bad file through its error argument and an empty result, where Get would make
    // a material for a name that has no file.
    EXPECT_FALSE(rr::Assets::Find<Material>("Broken", error));
    EXPECT_NE(error.find("Broken.json"), std::string::npos) << error;
    // The message holds the JSON pointer of the bad value, so the author of the file can find it.
    EXPECT_NE(error.find("/kind"), std::string::npos) << error;

    // Built-in skies are there for the weather.
    for (const char* sky : {"sky", "sky_overcast", "sky_night"}) EXPECT_EQ(Material::Get(sky)->kind, MaterialKind::Sky);
    // The night sky must carry a star amount above zero, read as a float property by name.
    EXPECT_GT(Material::Get("sky_night")->GetFloat("_Stars"), 0);
}

// ---------------------------------------------------------------- mesh builders

struct Key {
    // Position in steps of 0.0001 units. Whole numbers let corners that were duplicated for
    // different normals or uvs compare equal despite small rounding differences.
    long x, y, z;
    // Orders by x, then y, then z. A std::map needs such a strict ordering to treat two keys as
    // the same position.
    bool operator<(const Key& o) const { return std::tie(x, y, z) < std::tie(o.x, o.y, o.z); }
};

// Every triangle non-degenerate and facing its vertex normals; normals unit length; indices in
// range; and for a closed mesh, after welding equal positions, each edge is used exactly once in
// each direction (watertight with one consistent winding). Returns the signed volume.
double CheckMesh(const Mesh& m, bool closed, const std::string& label) {
    std::string why;
    // IsValid fills in the reason, which goes into the failure message next to the shape's label.
    EXPECT_TRUE(m.IsValid(&why)) << label << ": " << why;
    EXPECT_EQ(m.normals.size(), m.positions.size()) << label;
    EXPECT_EQ(m.uvs.size(), m.positions.size()) << label;
    EXPECT_GT(m.triangleCount(), 0) << label;
    for (auto& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f) << label;
    std::map<Key, int> ids;
    std::vector<int> weld(m.positions.size());
    for (size_t i = 0; i < m.positions.size(); ++i) {
        const Vec3& p = m.positions[i];
        // For example 0.5 and 0.50001 both round to 5000 and become one corner. Details finer than
        // the step would merge as well, so the shapes tested must be larger than that.
        Key k{std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
        // emplace leaves an existing entry alone and returns it. A new position gets the current
        // map size as its id, so ids run 0, 1, 2 and so on.
        auto it = ids.emplace(k, static_cast<int>(ids.size())).first;
        weld[i] = it->second;
    }
    std::map<std::pair<int, int>, int> edges;
    double volume = 0;
    // Writing the test as t + 2 < size avoids subtracting from an unsigned size, which would wrap
    // round for an empty list. An incomplete last triangle is skipped.
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        uint32_t ia = m.indices[t], ib = m.indices[t + 1], ic = m.indices[t + 2];
        // Leaves before a bad index is used to read a position. The 0 returned also fails callers
        // that expect a positive volume.
        if (ia >= m.positions.size() || ib >= m.positions.size() || ic >= m.positions.size()) return 0;
        Vec3 a = m.positions[ia], b = m.positions[ib], c = m.positions[ic];
        // The cross product's length is twice the triangle's area, and its direction follows the
        // winding of a, b, c.
        Vec3 face = glm::cross(b - a, c - a);
        EXPECT_GT(glm::length(face), 1e-8f) << label << ": degenerate triangle " << t / 3;
        // The sum needs no normalising, because the check below looks at the sign of the dot
        // product and not its size.
        Vec3 n = m.normals[ia] + m.normals[ib] + m.normals[ic];
        EXPECT_GT(glm::dot(face, n), 0) << label << ": triangle " << t / 3 << " faces against its normals";
        // Signed volume of the tetrahedron between the origin and the triangle. Over a closed
        // surface the parts outside the shape cancel, wherever the origin lies, and inward winding
        // makes the sum negative. For an open mesh the sum is not an enclosed volume.
        volume += glm::dot(a, glm::cross(b, c)) / 6.0;
        int w[3] = {weld[ia], weld[ib], weld[ic]};
        // Counts directed edges between welded corners. The modulo closes the triangle: for e = 2
        // the edge runs from w[2] back to w[0].
        for (int e = 0; e < 3; ++e) ++edges[{w[e], w[(e + 1) % 3]}];
    }
    if (closed)
        for (auto& [e, count] : edges) {
            // A count of 2 means that two triangles run along the edge the same way, as when one
            // is flipped or an extra face is attached.
            EXPECT_EQ(count, 1) << label << ": edge used twice in one direction";
            // In a closed surface the neighbouring triangle runs along the shared edge the
            // opposite way. A missing reverse edge is a hole or a border.
            auto back = edges.find({e.second, e.first});
            EXPECT_TRUE(back != edges.end() && back->second == 1) << label << ": open or flipped edge";
        }
    return volume;
}

TEST(MeshBuilders, ClosedShapesAreWatertightOutwardAndHaveTheirVolume) {
    const float kPi = 3.14159265f;
    // A unit square centred on the origin and listed counter-clockwise. Its area of 1 makes the
    // volume of a straight extrusion equal to its length.
    std::vector<Vec2> square = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    std::vector<Vec3> straight = {{0, 0, 0}, {0, 0, 2}, {0, 0, 5}};
    std::vector<Vec3> bend = {{0, 0, 0}, {0, 0, 3}, {1, 0, 5}, {3, 0, 6}};
    // One shape and its exact volume. A negative tolerance means that no volume is compared, and
    // the shape must just be closed and have a positive volume.
    struct Case {
        const char* name;
        Mesh mesh;
        double volume;
        double tolerance;  // fraction
    };
    std::vector<Case> cases;
    // 2 * 3 * 4 = 24. Flat faces lose nothing, so the tolerance covers rounding alone.
    cases.push_back({"box", Mesh::Box(Vec3(2, 3, 4)), 24, 1e-5});
    // Flat facets lie inside the round surface, so the mesh holds a little less than 4/3 pi, about
    // 4.19. The 3% allows for that.
    cases.push_back({"sphere", Mesh::Sphere(1, 32, 24), 4.0 / 3.0 * kPi, 0.03});
    cases.push_back({"coarse sphere", Mesh::Sphere(0.5f, 3, 2), 0, -1});
    // Base area pi * 0.25 times height 2 gives about 1.571. A 32-sided prism of that radius holds
    // about 0.6% less, well within the 2%.
    cases.push_back({"cylinder", Mesh::Cylinder(0.5f, 2, 32), kPi * 0.25 * 2, 0.02});
    cases.push_back({"cone", Mesh::Cone(0.5f, 1, 32), kPi * 0.25 / 3, 0.02});
    // Area 1 times length 5. The middle point of the path, at z = 2, must not add an inner wall,
    // which would upset the edge counts.
    cases.push_back({"extruded bar", Mesh::Extrude(square, straight), 5, 1e-4});
    // The path turns twice, so this tests that the rings stay joined through the bends. No exact
    // volume is given for it.
    cases.push_back({"bent bar", Mesh::Extrude(square, bend), 0, -1});
    for (auto& c : cases) {
        double v = CheckMesh(c.mesh, true, c.name);
        // The sign alone tells the facing: a closed mesh with all its triangles reversed would
        // pass the edge checks but give a negative volume.
        EXPECT_GT(v, 0) << c.name << " is inside out";
        if (c.tolerance >= 0) {
            // The tolerance is a fraction, so it is scaled by the volume. The small constant keeps
            // some room for rounding when the product is tiny.
            EXPECT_NEAR(v, c.volume, c.volume * c.tolerance + 1e-6) << c.name;
        }
    }
}

TEST(MeshBuilders, OpenShapesCountsBoundsAndAppend) {
    Mesh plane = Mesh::Plane(10, 6, 5, 3);
    CheckMesh(plane, false, "plane");
    // 5 by 3 cells need 6 by 4 grid points, which is 24 shared vertices. Each cell is two
    // triangles, 30 in all.
    EXPECT_EQ(plane.vertexCount(), 6 * 4);
    EXPECT_EQ(plane.triangleCount(), 5 * 3 * 2);
    for (auto& n : plane.normals) EXPECT_EQ(n, Vec3(0, 1, 0));
    // The plane is centred on the origin at height 0, so a width of 10 reaches from -5 to 5.
    EXPECT_EQ(plane.boundsMin, Vec3(-5, 0, -3));
    EXPECT_EQ(plane.boundsMax, Vec3(5, 0, 3));
    CheckMesh(Mesh::Quad(2, 1), false, "quad");
    // An open profile (a rail's top, say) gives sides only.
    Mesh strip = Mesh::Extrude({{-1, 0}, {0, 0.2f}, {1, 0}}, {{0, 0, 0}, {0, 0, 4}}, false, true);
    CheckMesh(strip, false, "open extrusion");
    // Three profile points make two segments and the path has one step: two quads, or four
    // triangles, with no caps.
    EXPECT_EQ(strip.triangleCount(), 2 * 2);
    // A single profile point has no segment to sweep, so the result is an empty mesh.
    EXPECT_TRUE(Mesh::Extrude({{0, 0}}, {{0, 0, 0}, {0, 0, 1}}).positions.empty());

    // Appending with a mirroring transform keeps faces outward; submeshes keep their own ranges.
    Mesh merged = Mesh::Box();
    // Scaling x by -1 turns the winding round, so Append has to reverse the triangles' order for
    // the faces to stay outward. The final 1 puts the copy in the second submesh.
    merged.Append(Mesh::Box(), glm::scale(glm::translate(Mat4(1.0f), Vec3(3, 0, 0)), Vec3(-1, 1, 1)), 1);
    EXPECT_EQ(merged.subMeshCount(), 2);
    // A box has 12 triangles of 3 indices each, which is 36. The second range therefore starts at
    // 36.
    EXPECT_EQ(merged.GetSubMesh(0).count, 36u);
    EXPECT_EQ(merged.GetSubMesh(1).start, 36u);
    // Two unit boxes hold 2 together. Had the mirrored one turned inside out, its -1 would cancel
    // the other. They lie apart, so welding joins no corners between them.
    EXPECT_GT(CheckMesh(merged, true, "merged boxes"), 1.99);
    // The copy is centred at x = 3 and reaches half a unit further, so Append must have refreshed
    // the bounds.
    EXPECT_NEAR(merged.boundsMax.x, 3.5f, 1e-6);
}

TEST_F(RenderModelTest, NamedMeshesAreAssets) {
    for (const char* n : {"cube", "sphere", "cylinder", "cone", "plane", "quad"}) {
        EXPECT_TRUE(rr::Assets::Find<Mesh>(n)) << n;
    }
    auto track = std::make_shared<Mesh>(Mesh::Box(Vec3(1, 0.2f, 10)));
    // The name is the key that "mesh:track" looks up, so it is set before the mesh is registered.
    track->name = "track";
    rr::Assets::Register(track);
    ASSERT_TRUE(Load(
        json::parse(R"({"objects": [{"name": "T", "components": [{"type": "MeshRenderer", "mesh": "mesh:track"}]}]})")))
        << AllErrors();
    // The renderer holds the registered object itself, not a copy of it.
    EXPECT_EQ(GameObject::Find("T")->GetComponent<MeshRenderer>()->mesh, track);
    EXPECT_FALSE(Load(
        json::parse(R"({"objects": [{"name": "U", "components": [{"type": "MeshRenderer", "mesh": "mesh:nope"}]}]})")));
    ASSERT_FALSE(errors.empty());
    // The error gives both where the value stands in the scene and which name could not be found.
    EXPECT_NE(errors[0].find("/objects/0/components/0/mesh"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("mesh:nope"), std::string::npos) << errors[0];
}

// ---------------------------------------------------------------- cameras, settings

TEST_F(RenderModelTest, MainCameraIsTaggedOrDeepest) {
    EXPECT_EQ(Camera::main(), nullptr);
    auto* a = GameObject::Create("A")->AddComponent<Camera>();
    auto* b = GameObject::Create("B")->AddComponent<Camera>();
    b->depth = 5;
    // Neither camera is tagged yet, so the greater depth wins: 5 against a's default of 0.
    EXPECT_EQ(Camera::main(), b);
    a->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), a);  // the tag wins over depth
    a->SetEnabled(false);
    // A disabled camera is passed over even though it has the tag, and the choice falls back to
    // depth.
    EXPECT_EQ(Camera::main(), b);
    b->gameObject()->SetActive(false);
    // One camera is disabled and the other sits on an inactive object, so none is usable and the
    // result is null.
    EXPECT_EQ(Camera::main(), nullptr);
    a->SetEnabled(true);
    b->gameObject()->SetActive(true);
    auto order = Camera::allCameras();
    ASSERT_EQ(order.size(), 2u);
    // The list runs from low to high depth whatever the tag says.
    EXPECT_EQ(order[0], a);  // depth 0 draws first, under the depth-5 camera
}

TEST_F(RenderModelTest, CameraProjectsPointsAhead) {
    GameObject* go = GameObject::Create("Cam");
    go->transform()->SetPosition(Vec3(1, 2, 3));
    // With this yaw the point (11, 2, 3) lies 10 units straight ahead of the camera at (1, 2, 3).
    go->transform()->SetEulerAngles(Vec3(0, 90, 0));  // looking along +x
    auto* cam = go->AddComponent<Camera>();
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        // A point on the view axis lands at the centre, (0.5, 0.5), in both projections. The z
        // value is the distance ahead in world units, 11 - 1 = 10.
        Vec3 v = cam->WorldToViewportPoint(Vec3(11, 2, 3), 16.0f / 9.0f);
        EXPECT_NEAR(v.x, 0.5f, 1e-4f);
        EXPECT_NEAR(v.y, 0.5f, 1e-4f);
        EXPECT_NEAR(v.z, 10, 1e-3f);
        Vec3 p(7, 3, 2.5f);
        // Both calls must get the same aspect ratio, or the point would not come back to where it
        // was. The point is off the axis both ways, so swapped or mirrored axes would show.
        Vec3 back = cam->ViewportToWorldPoint(cam->WorldToViewportPoint(p, 1.5f), 1.5f);
        EXPECT_NEAR(glm::length(back - p), 0, 1e-3f) << (ortho ? "orthographic" : "perspective");
    }
    // The loop ends with the orthographic projection on, so it is switched back for the check
    // below.
    cam->orthographic = false;
    // A point above the view axis lands in the upper half of the view.
    EXPECT_GT(cam->WorldToViewportPoint(Vec3(11, 4, 3), 1.5f).y, 0.5f);
}

TEST_F(RenderModelTest, QualityLevelSetsShadowsAntiAliasingAndDrawDistanceTogether) {
    // The position in this list is the level's index, which the checks below rely on.
    ASSERT_EQ(QualitySettings::names(), (std::vector<std::string>{"Low", "Medium", "High", "Ultra"}));
    EXPECT_EQ(QualitySettings::currentName(), "Medium");
    std::vector<std::tuple<ShadowQuality, int, float>> seen;
    for (int i = 0; i < 4; ++i) {
        QualitySettings::SetQualityLevel(i);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), i);
        // Choosing a level copies its values into the separate static settings, so each of the
        // three is compared with the table.
        const QualityLevel& l = QualitySettings::levels()[static_cast<size_t>(i)];
        EXPECT_EQ(QualitySettings::shadows, l.shadows);
        EXPECT_EQ(QualitySettings::antiAliasing, l.antiAliasing);
        EXPECT_EQ(QualitySettings::drawDistance, l.drawDistance);
        seen.emplace_back(QualitySettings::shadows, QualitySettings::antiAliasing, QualitySettings::drawDistance);
    }
    // Each step up changes all three (shadows may stay once every light casts them).
    EXPECT_EQ(std::get<0>(seen[0]), ShadowQuality::Disable);
    EXPECT_NE(std::get<0>(seen[1]), ShadowQuality::Disable);  // the shadow map starts at Medium
    for (int i = 1; i < 4; ++i) {
        EXPECT_GT(std::get<1>(seen[i]), std::get<1>(seen[i - 1]));
        EXPECT_GT(std::get<2>(seen[i]), std::get<2>(seen[i - 1]));
    }
    // A setting changed on its own is overwritten by the next level change.
    QualitySettings::antiAliasing = 0;
    EXPECT_TRUE(QualitySettings::SetQualityLevel("High"));
    // Index 2 is High. The 0 set by hand must have been replaced by the level's own value.
    EXPECT_EQ(QualitySettings::antiAliasing, QualitySettings::levels()[2].antiAliasing);
    // An unknown name returns false and leaves the current level as it was.
    EXPECT_FALSE(QualitySettings::SetQualityLevel("Extreme"));
    EXPECT_EQ(QualitySettings::currentName(), "High");
    // An index past the end is brought down to the last level, here 3.
    QualitySettings::SetQualityLevel(99);
    EXPECT_EQ(QualitySettings::currentName(), "Ultra");
}

TEST_F(RenderModelTest, FogGrowsWithDistanceOnlyWhenOn) {
    // With fog off the amount is exactly 0, even at a long distance.
    EXPECT_EQ(RenderSettings::FogAmount(500), 0);
    RenderSettings::fog = true;
    for (FogMode mode : {FogMode::Linear, FogMode::Exponential, FogMode::ExponentialSquared}) {
        RenderSettings::fogMode = mode;
        // One near and one far distance are enough to show, in each mode, that fog thickens and
        // stays between 0 and 1.
        float near = RenderSettings::FogAmount(10), far = RenderSettings::FogAmount(250);
        EXPECT_LT(near, far);
        EXPECT_GE(near, 0);
        EXPECT_LE(far, 1);
    }
    RenderSettings::fogMode = FogMode::Linear;
    // One unit past the end distance linear fog is complete, and it stops at exactly 1.
    EXPECT_EQ(RenderSettings::FogAmount(RenderSettings::fogEndDistance + 1), 1);
}
// ---------------------------------------------------------------- scene data

TEST_F(RenderModelTest, SceneDataSetsRenderAndAudioFields) {
    // The file must be written before the load. Without it "mat:Red" would be made as a plain
    // white material and the colour check below would fail.
    Write("materials/Red.json", R"({"color": [1, 0, 0]})");
    ASSERT_TRUE(Load(json::parse(R"({"objects": [
        {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 50, "depth": 2,
            "nearClipPlane": 0.1, "farClipPlane": 800, "orthographic": true, "clearFlags": "SolidColor"}]},
        {"name": "Sun", "components": [{"type": "Light", "lightType": "Directional", "intensity": 1.5, "color": "#fff0e0"},
            {"type": "SceneRenderSettings", "skybox": "mat:sky_night", "fog": true, "fogDensity": 0.02,
             "ambientLight": [0.1, 0.1, 0.2]}]},
        {"name": "Prop", "components": [{"type": "MeshRenderer", "mesh": "mesh:cube", "materials": ["mat:Red", "mat:default"],
            "castShadows": false}, {"type": "Animator", "mode": "Bob", "amplitude": 0.25}]},
        {"name": "Smoke", "components": [{"type": "ParticleSystem", "rateOverTime": 40, "shape": "Sphere",
            "startColor": "#ff0000", "simulationSpace": "World", "material": "mat:particle"}]},
        {"name": "Horn", "components": [{"type": "AudioSource", "clip": "clip:beep", "volume": 3, "loop": true,
            "playOnAwake": false, "pitch": 1.5}]}
    ]})")))
        << AllErrors();
    auto* cam = Camera::main();
    ASSERT_TRUE(cam);
    EXPECT_EQ(cam->gameObject()->name, "Cam");
    EXPECT_EQ(cam->fieldOfView, 50);
    EXPECT_EQ(cam->depth, 2);
    EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.1f);
    EXPECT_TRUE(cam->orthographic);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
    // The scene's directional light is the one that Light::Sun picks.
    ASSERT_EQ(Light::Sun(), GameObject::Find("Sun")->GetComponent<Light>());
    EXPECT_FLOAT_EQ(Light::Sun()->intensity, 1.5f);
    EXPECT_EQ(RenderSettings::skybox, Material::Get("sky_night"));  // applied when the scene woke
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.02f);
    auto* r = GameObject::Find("Prop")->GetComponent<MeshRenderer>();
    EXPECT_EQ(r->mesh, rr::Assets::Find<Mesh>("cube"));
    ASSERT_EQ(r->materials.size(), 2u);
    // A colour given as three numbers gets an alpha of 1, as does the hex form used for the
    // particles below.
    EXPECT_EQ(r->sharedMaterial()->color, (Color{1, 0, 0, 1}));
    EXPECT_FALSE(r->castShadows);
    EXPECT_EQ(GameObject::Find("Prop")->GetComponent<Animator>()->mode, AnimatorMode::Bob);
    auto* ps = GameObject::Find("Smoke")->GetComponent<ParticleSystem>();
    EXPECT_EQ(ps->shape, ParticleShape::Sphere);
    EXPECT_EQ(ps->simulationSpace, ParticleSpace::World);
    EXPECT_EQ(ps->startColor, (Color{1, 0, 0, 1}));
    auto* horn = GameObject::Find("Horn")->GetComponent<AudioSource>();
    EXPECT_EQ(horn->volume(), 1);  // clamped
    EXPECT_TRUE(horn->loop);
    // The clip is set and looping, but playOnAwake is false, so loading the scene must not start
    // it.
    EXPECT_FALSE(horn->isPlaying());
    EXPECT_EQ(horn->clip, rr::Assets::Find<AudioClip>("beep"));

    // Wrong kinds of values are load errors at their JSON pointer.
    struct Bad {
        const char* component;
        // Relative to the component. The part of the pointer before it is the same in each case
        // and is added in the check.
        const char* where;
    };
    // One case each for an asset of the wrong kind, text where a number belongs, an unknown enum
    // name and an asset that doesn't exist.
    for (const Bad& b : std::vector<Bad>{
             {R"({"type": "MeshRenderer", "materials": ["tex:checker"]})", "/materials/0"},
             {R"({"type": "Camera", "fieldOfView": "wide"})", "/fieldOfView"},
             {R"({"type": "ParticleSystem", "shape": "Donut"})", "/shape"},
             {R"({"type": "AudioSource", "clip": "clip:no_such_sound"})", "/clip"},
         }) {
        // json::array forces a list. Bare nested braces could otherwise be taken for an object's
        // key and value pairs.
        json scene = {
            {"objects", json::array({{{"name", "X"}, {"components", json::array({json::parse(b.component)})}}})}};
        EXPECT_FALSE(Load(scene)) << b.component;
        ASSERT_FALSE(errors.empty()) << b.component;
        EXPECT_NE(errors[0].find(std::string("/objects/0/components/0") + b.where), std::string::npos) << errors[0];
    }
}
}  // namespace
