// The track layer: every spline of the world gets its bed and rails as one mesh of two slots and
// its sleepers in runs, drawn where the spline runs even when the layer's own object stands
// elsewhere, each later line lifted clear of the one before, laid once only, and the sleepers
// drawn only near the main camera.
#include "game/dressing/track_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/carried_state_guard.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/world/world.h"
#include "platform/splines/spline_computer.h"
#include "platform/splines/track_mesh.h"

namespace {
class TrackLayerTest : public ::testing::Test {
protected:
    SplineComputer* Spline(const std::string& name, std::initializer_list<Vec3> points) {
        GameObject* g = GameObject::Create(name);
        auto* s = g->AddComponent<SplineComputer>();
        int i = 0;
        for (const Vec3& p : points)
            GameObject::Create("P" + std::to_string(i++), g->transform())->transform()->SetPosition(p);
        return s;
    }
    // The layer on an object moved and turned away from the origin: the lines must still lie on
    // their splines in the world.
    TrackLayer* Layer() {
        GameObject* g = GameObject::Create("Track");
        g->transform()->SetPosition(Vec3(30, 2, -10));
        g->transform()->SetEulerAngles(Vec3(0, 90, 0));
        auto* layer = g->AddComponent<TrackLayer>();
        layer->ballast = Material::Get("track_layer_test_ballast");
        layer->sleepers = Material::Get("track_layer_test_sleepers");
        layer->rails = Material::Get("track_layer_test_rails");
        return layer;
    }
    // World positions of one slot of a line's mesh.
    static std::vector<Vec3> SlotInWorld(const GameObject* line, int slot) {
        const MeshRenderer* r = line->GetComponent<MeshRenderer>();
        const Mat4 m = line->transform()->localToWorldMatrix();
        SubMesh range = r->mesh->GetSubMesh(slot);
        std::vector<Vec3> out;
        for (uint32_t i = range.start; i < range.start + range.count; ++i)
            out.push_back(Vec3(m * Vec4(r->mesh->positions[r->mesh->indices[i]], 1)));
        return out;
    }

    rrtest::CarriedStateGuard carried;  // before the world: reset before it is built and after it is gone
    World world;
};

TEST_F(TrackLayerTest, EachSplineGetsItsBedRailsAndSleepersWhereItRuns) {
    SplineComputer* main = Spline("Main", {{0, 0, 0}, {0, 0, 60}, {0, 0, 120}});
    SplineComputer* branch = Spline("Branch", {{0, 0, 60}, {4, 0, 80}, {16, 0, 100}});
    TrackLayer* layer = Layer();
    world.RunFrames(1);

    ASSERT_EQ(layer->lines().size(), 2u);
    const SplineComputer* splines[] = {main, branch};
    size_t runs = 0;
    for (size_t k = 0; k < 2; ++k) {
        GameObject* line = layer->lines()[k].get();
        ASSERT_TRUE(line);
        SCOPED_TRACE(line->name);
        EXPECT_EQ(line->name, "Track " + splines[k]->gameObject()->name);
        EXPECT_EQ(line->transform()->parent(), layer->transform());
        auto* r = line->GetComponent<MeshRenderer>();
        ASSERT_TRUE(r && r->mesh);
        EXPECT_EQ(r->materials, (std::vector{layer->ballast, layer->rails}));
        EXPECT_FALSE(r->castShadows);

        // The line holds what the track builder lays: the bed and both rails; its sleepers come in
        // runs below it, every one of them, each without the underside that lies on the bed.
        const rr::TrackMeshData want = rr::BuildTrackMesh(*splines[k], TrackLayer::Params());
        ASSERT_EQ(r->mesh->subMeshCount(), 2);
        EXPECT_EQ(r->mesh->GetSubMesh(0).count, want.ballast.indices.size());
        EXPECT_EQ(r->mesh->GetSubMesh(1).count, want.rails.indices.size());
        ASSERT_EQ(r->mesh->normals.size(), r->mesh->positions.size());
        for (const Vec3& n : r->mesh->normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
        EXPECT_GT(want.sleepers.size(), TrackLayer::kSleepersPerRun);
        size_t triangles = 0;
        std::vector<Vec3> sleeperPoints;
        for (int i = 0; i < line->transform()->childCount(); ++i) {
            GameObject* run = line->transform()->GetChild(i)->gameObject();
            auto* sr = run->GetComponent<MeshRenderer>();
            ASSERT_TRUE(sr && sr->mesh);
            EXPECT_EQ(sr->materials, (std::vector{layer->sleepers}));
            EXPECT_LE(sr->mesh->triangleCount(), static_cast<int>(TrackLayer::kSleepersPerRun) * 10);
            triangles += static_cast<size_t>(sr->mesh->triangleCount());
            for (const Vec3& n : sr->mesh->normals) ASSERT_GT(n.y, -0.5f) << "an underside no one sees";
            for (const Vec3& p : SlotInWorld(run, 0)) sleeperPoints.push_back(p);
        }
        EXPECT_EQ(triangles, want.sleepers.size() * 10) << "five faces of two triangles a sleeper";
        EXPECT_EQ(static_cast<size_t>(line->transform()->childCount()),
                  (want.sleepers.size() + TrackLayer::kSleepersPerRun - 1) / TrackLayer::kSleepersPerRun);
        runs += static_cast<size_t>(line->transform()->childCount());

        // In the world, the rail tops run along the spline (lifted for the later line) and the
        // sleepers lie under them across the whole sleeper length.
        const float lift = layer->lift * static_cast<float>(k);
        float railTop = -1e9f, sleeperLow = 1e9f, sleeperHigh = -1e9f, across = 0;
        for (const Vec3& p : SlotInWorld(line, 1)) {
            railTop = std::max(railTop, p.y);
            SplineSample s = splines[k]->Evaluate(splines[k]->Project(p));
            ASSERT_LT(glm::length(Vec3(p.x, 0, p.z) - Vec3(s.position.x, 0, s.position.z)), 0.9f) << "off the spline";
        }
        for (const Vec3& p : sleeperPoints) {
            sleeperLow = std::min(sleeperLow, p.y);
            sleeperHigh = std::max(sleeperHigh, p.y);
            SplineSample s = splines[k]->Evaluate(splines[k]->Project(p));
            across = std::max(across, glm::length(Vec3(p.x, 0, p.z) - Vec3(s.position.x, 0, s.position.z)));
        }
        EXPECT_NEAR(railTop, lift, 1e-3f);
        EXPECT_NEAR(sleeperHigh, lift - 0.15f, 1e-3f);
        EXPECT_NEAR(sleeperLow, lift - 0.29f, 1e-3f);
        EXPECT_NEAR(across, 1.25f, 0.03f);  // half a sleeper's length either side
    }
    EXPECT_EQ(layer->sleeperRuns().size(), runs);
    for (const std::string& l : Debug::Lines()) EXPECT_EQ(l.find("error"), std::string::npos) << l;
}

// Sleepers show only near the main camera; the bed and the rails show everywhere.
TEST_F(TrackLayerTest, SleepersFarFromTheMainCameraAreNotDrawn) {
    SplineComputer* main = Spline("Main", {{0, 0, 0}, {0, 0, 1000}});
    TrackLayer* layer = Layer();
    layer->sleeperDistance = 200;
    GameObject* eye = GameObject::Create("Eye");
    eye->tag = "MainCamera";
    eye->AddComponent<Camera>();
    auto drawnAround = [&](float z) {
        eye->transform()->SetPosition(Vec3(0, 8, z));
        world.RunFrames(1);
        std::vector<float> near;  // distance along the line of each drawn run's middle
        for (const auto& run : layer->sleeperRuns()) {
            auto* r = run->GetComponent<MeshRenderer>();
            if (!r->enabled()) continue;
            Vec3 lo, hi;
            r->WorldBounds(lo, hi);
            near.push_back(main->Project((lo + hi) * 0.5f));
        }
        return near;
    };
    for (float z : {0.0f, 500.0f, 1000.0f}) {
        SCOPED_TRACE(z);
        std::vector<float> drawn = drawnAround(z);
        ASSERT_FALSE(drawn.empty());
        for (float d : drawn) EXPECT_LT(std::fabs(d - z), 200 + 42) << "a run is at most 42 m long";
        // Every sleeper within the distance is drawn: the runs reach out to it on each side there is track.
        const float lo = *std::min_element(drawn.begin(), drawn.end()),
                    hi = *std::max_element(drawn.begin(), drawn.end());
        if (z > 200) {
            EXPECT_LT(lo, z - 200 + 21);
        }
        if (z < 800) {
            EXPECT_GT(hi, z + 200 - 21);
        }
        EXPECT_TRUE(layer->lines()[0]->GetComponent<MeshRenderer>()->enabled());
    }
    layer->sleeperDistance = 0;
    EXPECT_EQ(drawnAround(0).size(), layer->sleeperRuns().size()) << "0 draws them all";
}

TEST_F(TrackLayerTest, TheTrackIsLaidOnceAndASplineWithoutLengthGetsNone) {
    Spline("Main", {{0, 0, 0}, {0, 0, 30}});
    Spline("Stub", {{5, 0, 5}});  // a single point: nothing to lay
    TrackLayer* layer = Layer();
    world.RunFrames(2);
    ASSERT_EQ(layer->lines().size(), 1u);
    const size_t runs = layer->sleeperRuns().size();
    layer->Start();  // called again, as a re-enabled object would
    EXPECT_EQ(layer->lines().size(), 1u);
    EXPECT_EQ(layer->sleeperRuns().size(), runs);
    EXPECT_EQ(layer->transform()->childCount(), 1);
}
}  // namespace
