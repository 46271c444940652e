// Every level of the build list holds the showroom's six trains, Train0 to Train5, in the same order
// and with the same locomotives: the roster's per-train arrays line up, entry t of each naming a
// part of train t, so whichever train the showroom hands over is the one that runs.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/build_list.h"
#include "engine/carried_state_guard.h"
#include "engine/core/game_object.h"
#include "engine/reflect/load_context.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/world/world.h"
#include "game/camera/custom_camera.h"
#include "game/level/trainselection.h"
#include "game/menu/ui_manager.h"
#include "platform/splines/spline_follower.h"
#include "platform/splines/track_placement.h"

namespace {
constexpr int kTrains = 6;

// True when `g` is `root` or lies under it.
bool Under(const GameObject* g, const GameObject* root) {
    for (const Transform* t = g ? g->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == root) return true;
    return false;
}

// What a train looks like from outside: its locomotive's model and livery.
std::string Locomotive(GameObject* train) {
    Transform* loco = train->transform()->Find("Locomotive");
    Transform* body = loco ? loco->Find("Body") : nullptr;
    auto* r = body ? body->gameObject()->GetComponent<MeshRenderer>() : nullptr;
    if (!r || !r->mesh || r->materials.empty() || !r->materials[0]) return "";
    return r->mesh->name + " " + r->materials[0]->name;
}

class LineupTest : public ::testing::Test {
protected:
    void SetUp() override { rr::InstallTrackPlacement(); }
    rrtest::CarriedStateGuard carried;  // before the world: reset before it is built and after it is gone
    World world;
};

// Checks the loaded level's roster; fills in its trains' looks in roster order.
void CheckRoster(const std::string& level, std::vector<std::string>& looks) {
    std::vector<Trainselection*> rosters = FindObjectsOfType<Trainselection>(true);
    EXPECT_EQ(rosters.size(), 1u);
    if (rosters.size() != 1) return;
    Trainselection& roster = *rosters[0];
    EXPECT_EQ(roster.trainslist.size(), static_cast<size_t>(kTrains));
    EXPECT_EQ(roster.trainSplines.size(), roster.trainslist.size());
    EXPECT_EQ(roster.CameraList.size(), roster.trainslist.size());
    EXPECT_EQ(roster.boggiess.size(), roster.trainslist.size());
    if (roster.trainslist.size() != kTrains || roster.trainSplines.size() != kTrains ||
        roster.CameraList.size() != kTrains || roster.boggiess.size() != kTrains)
        return;

    std::vector<SplineFollower*> everyFollower = FindObjectsOfType<SplineFollower>(true);
    const char* sets[] = {"Passenger", "Cargo", "Coil", "Oil"};
    for (int t = 0; t < kTrains; ++t) {
        const size_t i = static_cast<size_t>(t);
        SCOPED_TRACE(level + ", train " + std::to_string(t));
        GameObject* train = roster.trainslist[i].get();
        ASSERT_TRUE(train);
        EXPECT_EQ(train->name, "Train" + std::to_string(t));
        looks.push_back(Locomotive(train));
        EXPECT_NE(looks.back(), "") << "a locomotive with a model and a livery";

        // The followers are exactly the train's own, locomotive first, one start position each.
        const auto& followers = roster.trainSplines[i].splineControllers;
        ASSERT_FALSE(followers.empty());
        EXPECT_EQ(followers[0].get() ? followers[0]->gameObject()->name : "", "Locomotive");
        std::set<const SplineFollower*> listed;
        for (const auto& f : followers) {
            ASSERT_TRUE(f.get());
            EXPECT_TRUE(Under(f->gameObject(), train)) << rr::PathOf(f->gameObject());
            EXPECT_TRUE(listed.insert(f.get()).second) << rr::PathOf(f->gameObject()) << " twice";
        }
        for (SplineFollower* f : everyFollower) {
            if (Under(f->gameObject(), train)) {
                EXPECT_TRUE(listed.count(f)) << rr::PathOf(f->gameObject()) << " left out";
            }
        }
        EXPECT_EQ(roster.trainSplines[i].splinepositions.size(), followers.size());

        // The camera views are the train's own rigs, the first with the effect object in place.
        const auto& views = roster.CameraList[i].TrainCam;
        ASSERT_FALSE(views.empty());
        for (const auto& v : views) {
            ASSERT_TRUE(v.get());
            EXPECT_TRUE(Under(v.get(), train)) << rr::PathOf(v.get());
            EXPECT_TRUE(v->GetComponent<CustomCamera>()) << rr::PathOf(v.get());
        }
        Transform* rig = views[0]->transform();
        ASSERT_GT(rig->childCount(), 0);
        EXPECT_GE(rig->GetChild(0)->childCount(), 2) << "the camera effect object under the first rig";

        // The wagon holder is the train's own, a set for each mode in mode order.
        GameObject* wagons = roster.boggiess[i].get();
        ASSERT_TRUE(wagons);
        EXPECT_TRUE(Under(wagons, train)) << rr::PathOf(wagons);
        ASSERT_EQ(wagons->transform()->childCount(), 4);
        for (int m = 0; m < 4; ++m) EXPECT_EQ(wagons->transform()->GetChild(m)->gameObject()->name, sets[m]);
    }
}

TEST_F(LineupTest, EveryLevelHoldsTheSameSixTrainsInTheSameOrder) {
    std::string err;
    ASSERT_TRUE(SceneManager::LoadBuildList(err)) << err;
    SceneManager::Install();
    const std::vector<std::string> levels = rrtest::BuildListLevels();
    ASSERT_GE(levels.size(), 3u);

    std::vector<std::string> first;
    for (const std::string& level : levels) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(SceneManager::LoadNow(level, err)) << err;
        std::vector<std::string> looks;
        CheckRoster(level, looks);
        ASSERT_EQ(looks.size(), static_cast<size_t>(kTrains));
        if (first.empty())
            first = looks;
        else
            EXPECT_EQ(looks, first) << "train t wears the same locomotive in every level";
    }
    // The showroom shows each of them as it runs: train t on show is train t of the levels, and no
    // two trains look alike.
    ASSERT_EQ(first.size(), static_cast<size_t>(kTrains));
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), first.size());
    ASSERT_TRUE(SceneManager::LoadNow("Menu", err)) << err;
    auto* menu = FindObjectOfType<UIManager>(true);
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->trainsList.size(), first.size());
    ASSERT_EQ(menu->trains.size(), first.size());
    for (size_t t = 0; t < first.size(); ++t) {
        GameObject* shown = menu->trainsList[t].get();
        ASSERT_TRUE(shown) << t;
        Transform* body = shown->transform()->Find("Body");
        auto* r = body ? body->gameObject()->GetComponent<MeshRenderer>() : nullptr;
        ASSERT_TRUE(r && r->mesh && !r->materials.empty() && r->materials[0]) << "showroom train " << t;
        EXPECT_EQ(r->mesh->name + " " + r->materials[0]->name, first[t]) << "showroom train " << t;
    }
}
}  // namespace
