#pragma once
// A small world for the track-world tests: trigger volumes, a kinematic sensor body that is put
// into and out of them, physics stepped one step at a time, and carried state (the turn choice
// among it) as a new run has it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/carried_state_guard.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/world/world.h"
#include "game/junction/switch_controll_button_handler.h"
#include "game/progress/util.h"

namespace tracktest {
/// Far from every volume of the tests.
inline const Vec3 kAway{0, 0, -500};

class TrackTest : public ::testing::Test {
public:  // case tables reach the world through these
    /// Throws every object away and starts again as a new run (for case tables; SetUp builds anew).
    void ClearWorld() {
        for (GameObject* g : std::vector<GameObject*>(world.roots())) world.DestroyImmediate(g);
        rr::ResetCarriedState();
    }

    /// A box trigger volume of the given size at `pos`.
    GameObject* Volume(const std::string& name, const Vec3& pos, const Vec3& size = Vec3(4)) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = true;
        return go;
    }
    /// A kinematic body with a small solid sphere, away from everything.
    GameObject* Body(const std::string& name, const std::string& tag, const Vec3& pos = kAway) {
        GameObject* go = GameObject::Create(name);
        go->tag = tag;
        go->transform()->SetPosition(pos);
        go->AddComponent<Rigidbody>();
        go->AddComponent<SphereCollider>()->radius = 0.5f;
        return go;
    }
    static void Put(GameObject* go, const Vec3& pos) { go->transform()->SetPosition(pos); }
    /// Frames of exactly one physics step each.
    void Steps(int n = 1) {
        for (int i = 0; i < n; ++i) world.Frame(Time::fixedDeltaTime);
    }
    /// Lines of the debug log that start with "[error]".
    static std::vector<std::string> Errors() {
        std::vector<std::string> out;
        for (const std::string& l : Debug::Lines())
            if (l.rfind("[error]", 0) == 0) out.push_back(l);
        return out;
    }

    rrtest::CarriedStateGuard carried;  // before the world: reset before it is built and after it is gone
    World world;
};
}  // namespace tracktest
