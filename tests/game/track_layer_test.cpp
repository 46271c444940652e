// The track layer: every spline of the world gets its ballast, sleepers and rails as one mesh of
// three slots, drawn where the spline runs even when the layer's own object stands elsewhere, each
// later line lifted clear of the one before, and laid once only.
#include "game/track/track_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "platform/splines/spline_computer.h"
#include "platform/splines/track_mesh.h"

namespace {
class TrackLayerTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::ClearLines(); }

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

    World world;
};

TEST_F(TrackLayerTest, EachSplineGetsOneMeshOfBallastSleepersAndRailsWhereItRuns) {
    SplineComputer* main = Spline("Main", {{0, 0, 0}, {0, 0, 20}, {0, 0, 40}});
    SplineComputer* branch = Spline("Branch", {{0, 0, 20}, {4, 0, 40}, {16, 0, 60}});
    TrackLayer* layer = Layer();
    world.RunFrames(1);

    ASSERT_EQ(layer->lines().size(), 2u);
    const SplineComputer* splines[] = {main, branch};
    for (size_t k = 0; k < 2; ++k) {
        GameObject* line = layer->lines()[k].get();
        ASSERT_TRUE(line);
        SCOPED_TRACE(line->name);
        EXPECT_EQ(line->name, "Track " + splines[k]->gameObject()->name);
        EXPECT_EQ(line->transform()->parent(), layer->transform());
        auto* r = line->GetComponent<MeshRenderer>();
        ASSERT_TRUE(r && r->mesh);
        EXPECT_EQ(r->materials, (std::vector{layer->ballast, layer->sleepers, layer->rails}));
        EXPECT_FALSE(r->castShadows);

        // The slots hold exactly what the track builder lays: the bed, every sleeper, both rails.
        const rr::TrackMeshData want = rr::BuildTrackMesh(*splines[k], [] {
            rr::TrackMeshParams p;
            p.uvLength = 3.0f;
            return p;
        }());
        ASSERT_EQ(r->mesh->subMeshCount(), 3);
        EXPECT_EQ(r->mesh->GetSubMesh(0).count, want.ballast.indices.size());
        EXPECT_EQ(r->mesh->GetSubMesh(1).count, want.sleepers.size() * want.sleeper.indices.size());
        EXPECT_EQ(r->mesh->GetSubMesh(2).count, want.rails.indices.size());
        EXPECT_GT(want.sleepers.size(), 50u);
        ASSERT_EQ(r->mesh->normals.size(), r->mesh->positions.size());
        for (const Vec3& n : r->mesh->normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);

        // In the world, the rail tops run along the spline (lifted for the later line) and the
        // sleepers lie under them across the whole sleeper width.
        const float lift = layer->lift * static_cast<float>(k);
        float railTop = -1e9f, sleeperLow = 1e9f, sleeperHigh = -1e9f, across = 0;
        for (const Vec3& p : SlotInWorld(line, 2)) {
            railTop = std::max(railTop, p.y);
            SplineSample s = splines[k]->Evaluate(splines[k]->Project(p));
            ASSERT_LT(glm::length(Vec3(p.x, 0, p.z) - Vec3(s.position.x, 0, s.position.z)), 0.9f) << "off the spline";
        }
        for (const Vec3& p : SlotInWorld(line, 1)) {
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
    for (const std::string& l : Debug::Lines()) EXPECT_EQ(l.find("error"), std::string::npos) << l;
}

TEST_F(TrackLayerTest, TheTrackIsLaidOnceAndASplineWithoutLengthGetsNone) {
    Spline("Main", {{0, 0, 0}, {0, 0, 30}});
    Spline("Stub", {{5, 0, 5}});  // a single point: nothing to lay
    TrackLayer* layer = Layer();
    world.RunFrames(2);
    ASSERT_EQ(layer->lines().size(), 1u);
    layer->Start();  // called again, as a re-enabled object would
    EXPECT_EQ(layer->lines().size(), 1u);
    EXPECT_EQ(layer->transform()->childCount(), 1);
}
}  // namespace
