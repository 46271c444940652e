// The shipped trains and levels wearing the generated art: every train stands buffer to buffer
// with its sensor at the front, every renderer has one material per slot of its model, the wagons
// share the material the livery choice repaints, the signals light slot 1 of their model, the track
// is laid along every spline, and trees and hills keep clear of the line and of every trigger.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/build_list.h"
#include "engine/carried_state_guard.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/reflect/load_context.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "engine/world/world.h"
#include "game/dressing/track_layer.h"
#include "game/level/trainselection.h"
#include "game/traffic/signal_green.h"
#include "platform/splines/spline_computer.h"
#include "platform/splines/spline_follower.h"
#include "platform/splines/track_placement.h"

namespace {
// Half the length of a vehicle over its buffers: its model's extent along z.
float HalfLength(GameObject* vehicle) {
    auto* r = vehicle->GetComponentInChildren<MeshRenderer>(true);
    if (!r || !r->mesh) return 0;
    return std::max(-r->mesh->boundsMin.z, r->mesh->boundsMax.z);
}

class ShippedArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        rr::InstallTrackPlacement();  // levels place their track-side objects along the splines
    }
    rrtest::CarriedStateGuard carried;  // before the world: reset before it is built and after it is gone
    World world;
};

TEST_F(ShippedArtTest, EveryTrainStandsBufferToBufferWithItsSensorAtTheFront) {
    std::vector<std::string> errors;
    GameObject* train = rr::Instantiate("Train", nullptr, errors);
    ASSERT_TRUE(train) << (errors.empty() ? "" : errors.front());
    GameObject* loco = train->transform()->Find("Locomotive")->gameObject();
    const float locoHalf = HalfLength(loco);
    EXPECT_NEAR(locoHalf, 8.0f, 0.5f);

    // The sensor that meets junctions, stations and dead ends rides at the front buffer beam; the
    // coin collector covers the whole locomotive.
    Transform* sensor = loco->transform()->Find("Sensor");
    ASSERT_TRUE(sensor);
    EXPECT_GT(sensor->localPosition.z, locoHalf - 1.0f);
    EXPECT_LT(sensor->localPosition.z, locoHalf);
    auto* collector = loco->transform()->Find("Collector")->gameObject()->GetComponent<BoxCollider>();
    ASSERT_TRUE(collector);
    EXPECT_GE(collector->size.z, 2 * locoHalf - 0.5f);

    Transform* sets = train->transform()->Find("Wagons");
    ASSERT_EQ(sets->childCount(), 4);
    for (int s = 0; s < sets->childCount(); ++s) {
        Transform* set = sets->GetChild(s);
        SCOPED_TRACE(set->gameObject()->name);
        ASSERT_EQ(set->childCount(), 3);
        GameObject* ahead = loco;
        for (int w = 0; w < set->childCount(); ++w) {
            GameObject* wagon = set->GetChild(w)->gameObject();
            SCOPED_TRACE(wagon->name);
            const float half = HalfLength(wagon);
            EXPECT_NEAR(half, 7.15f, 0.3f);
            const float gap = ahead->GetComponent<SplineFollower>()->GetPosition() -
                              wagon->GetComponent<SplineFollower>()->GetPosition() - HalfLength(ahead) - half;
            // Close enough to read as coupled, far enough that the buffers never meet on a curve.
            EXPECT_GT(gap, 0.2f);
            EXPECT_LT(gap, 0.8f);
            ahead = wagon;
        }
    }
}

TEST_F(ShippedArtTest, TheSignalLightsTheLampSlotOfItsModelAndItsGlow) {
    std::vector<std::string> errors;
    GameObject* g = rr::Instantiate("Signal", nullptr, errors);
    ASSERT_TRUE(g) << (errors.empty() ? "" : errors.front());
    auto* signal = g->GetComponent<signal_green>();
    ASSERT_TRUE(signal && signal->obj1 && signal->obj2 && signal->green_);
    auto* head = signal->obj1->GetComponent<MeshRenderer>();
    ASSERT_TRUE(head && head->mesh);
    EXPECT_EQ(head->mesh, rr::Assets::Find<Mesh>("signal"));
    ASSERT_EQ(head->materials.size(), 2u);
    const auto mast = head->materials[0];
    EXPECT_NE(head->materials[1], signal->green_) << "the lamp starts red";

    signal->change_signal_color();
    EXPECT_EQ(head->materials[0], mast);
    EXPECT_EQ(head->materials[1], signal->green_);
    EXPECT_EQ(signal->obj2->GetComponent<MeshRenderer>()->sharedMaterial(), signal->green_);
    for (const std::string& l : Debug::Lines()) EXPECT_EQ(l.find("error"), std::string::npos) << l;
}

// Every level of the build list, each its own case.
class ShippedLevelTest : public ShippedArtTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        ShippedArtTest::SetUp();
        std::string err;
        ASSERT_TRUE(SceneManager::LoadBuildList(err)) << err;
        SceneManager::Install();
        ASSERT_TRUE(SceneManager::LoadNow(level(), err)) << err;
        world.RunFrames(2);
    }
    std::string level() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelTest, ::testing::ValuesIn(rrtest::BuildListLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return rrtest::LevelTestName(info.param);
                         });

TEST_P(ShippedLevelTest, EveryModelHasAMaterialForEachSlotAndTheWagonsShareOne) {
    int renderers = 0;
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (!r->mesh) continue;
        ++renderers;
        SCOPED_TRACE(rr::PathOf(r->gameObject()));
        ASSERT_EQ(static_cast<int>(r->materials.size()), r->mesh->subMeshCount());
        for (const auto& m : r->materials) EXPECT_TRUE(m);
    }
    EXPECT_GT(renderers, 100);

    // Every wagon of every train and mode has the roster's livery material in slot 0, so picking a
    // livery repaints them all; every locomotive wears a textured livery on a locomotive model, each
    // train a livery of its own.
    auto* roster = FindObjectOfType<Trainselection>(true);
    ASSERT_TRUE(roster && roster->buggy);
    EXPECT_EQ(roster->buggy, Material::Get("wagon"));
    std::map<std::string, const Material*> locos;
    int wagons = 0;
    for (SplineFollower* f : FindObjectsOfType<SplineFollower>(true)) {
        auto* body = f->gameObject()->GetComponentInChildren<MeshRenderer>(true);
        if (!body) continue;
        const std::string path = rr::PathOf(f->gameObject());
        if (path.find("/Wagons/") != std::string::npos) {
            EXPECT_EQ(body->sharedMaterial(), roster->buggy) << path;
            ++wagons;
        } else if (f->gameObject()->name == "Locomotive") {
            ASSERT_TRUE(body->mesh);
            EXPECT_EQ(body->mesh->name.rfind("locomotive", 0), 0u) << path << ": " << body->mesh->name;
            ASSERT_TRUE(body->sharedMaterial());
            EXPECT_TRUE(body->sharedMaterial()->mainTexture) << path;
            locos[path] = body->sharedMaterial().get();
        }
    }
    EXPECT_EQ(roster->trainslist.size(), 6u);
    EXPECT_EQ(wagons, 6 * 4 * 3);  // six trains, four modes, three wagons
    EXPECT_EQ(locos.size(), 6u);
    std::set<const Material*> distinct;
    for (auto& [path, material] : locos) distinct.insert(material);
    EXPECT_EQ(distinct.size(), locos.size()) << "two trains share a locomotive livery";
}

TEST_P(ShippedLevelTest, TheTrackIsLaidAlongEverySpline) {
    auto* layer = FindObjectOfType<TrackLayer>(true);
    ASSERT_TRUE(layer);
    std::set<std::string> laid;
    for (const auto& line : layer->lines()) laid.insert(line->name);
    int splines = 0;
    for (SplineComputer* s : FindObjectsOfType<SplineComputer>(true)) {
        ++splines;
        EXPECT_TRUE(laid.count("Track " + s->gameObject()->name)) << rr::PathOf(s->gameObject());
    }
    EXPECT_EQ(static_cast<int>(layer->lines().size()), splines);
}

TEST_P(ShippedLevelTest, TreesAndHillsKeepClearOfTheLineAndOfEveryTrigger) {
    GameObject* scenery = GameObject::Find("Scenery");
    ASSERT_TRUE(scenery);
    std::vector<SplineComputer*> splines = FindObjectsOfType<SplineComputer>(true);
    std::vector<BoxCollider*> triggers;
    for (BoxCollider* b : FindObjectsOfType<BoxCollider>(true))
        if (b->isTrigger) triggers.push_back(b);
    int checked = 0, hills = 0, roundTrees = 0;
    for (int i = 0; i < scenery->transform()->childCount(); ++i) {
        Transform* t = scenery->transform()->GetChild(i);
        const std::string& name = t->gameObject()->name;
        // How far the thing reaches out from where it stands, metres.
        float reach = 0;
        if (name.rfind("Hill", 0) == 0) {
            reach = 30.0f * 1.13f * t->localScale.x;  // the mound's radius with its ripple
            ++hills;
        } else if (name.rfind("Tree", 0) == 0 || name.rfind("RoundTree", 0) == 0) {
            reach = 3.0f * t->localScale.x;
            if (name.rfind("RoundTree", 0) == 0) ++roundTrees;
        } else {
            continue;
        }
        SCOPED_TRACE(name);
        ++checked;
        const Vec3 p = t->position();
        // The ballast reaches 2.1 m either side of a line; leave a walkway beyond it.
        for (SplineComputer* s : splines) {
            SplineSample near = s->Evaluate(s->Project(p));
            float d = glm::length(Vec2(p.x - near.position.x, p.z - near.position.z));
            EXPECT_GT(d, reach + 4.0f) << "too close to " << rr::PathOf(s->gameObject());
        }
        for (BoxCollider* b : triggers) {
            Vec3 local = b->transform()->InverseTransformPoint(p) - b->center;
            bool inside =
                std::fabs(local.x) < b->size.x * 0.5f + reach && std::fabs(local.z) < b->size.z * 0.5f + reach;
            EXPECT_FALSE(inside) << "inside the trigger " << rr::PathOf(b->gameObject());
        }
    }
    EXPECT_GT(checked, 20);
    EXPECT_GE(hills, 5);
    EXPECT_GE(roundTrees, 10);
}
}  // namespace
