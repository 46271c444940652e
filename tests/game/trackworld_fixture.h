#pragma once
// A small world for the track-side components: scenes from inline JSON, a train part that is
// moved into trigger volumes one physics step at a time, and a probe that records bound calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/carried_state_guard.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/prefs/player_prefs.h"
#include "engine/scene/path_resolver.h"
#include "engine/scene/scene_loader.h"
#include "engine/world/world.h"
#include "game/menu/ui_manager.h"
#include "game/progress/util.h"

namespace trackworld {
using rr::json;

/// Calls made on TrackworldProbe components, as "Object.Call" or "Object.Call:arg".
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> c;
    return c;
}

/// Number of calls equal to `call`.
inline int CountOf(const std::string& call) {
    int n = 0;
    for (auto& c : Calls()) n += c == call;
    return n;
}

class TrackWorldTest : public ::testing::Test {
protected:
    void SetUp() override { Calls().clear(); }

    /// Builds a scene; fails the test with the loader's messages on error.
    void Load(const std::string& text) {
        std::vector<std::string> errors;
        bool ok = rr::LoadSceneJson(json::parse(text), "trackworld.json", errors);
        std::string all;
        for (auto& e : errors) all += e + "\n";
        ASSERT_TRUE(ok) << all;
    }
    /// The object at a scene path, active or not (null when it is gone).
    static GameObject* At(const std::string& path) {
        std::string err;
        return rr::ResolvePath(path, nullptr, nullptr, err);
    }
    template <class T>
    static T* Comp(const std::string& path) {
        GameObject* g = At(path);
        return g ? g->GetComponent<T>() : nullptr;
    }
    /// Moves an object and runs one frame holding exactly one physics step.
    void MoveAndStep(const std::string& path, const Vec3& pos) {
        At(path)->transform()->SetPosition(pos);
        Step();
    }
    void Step() { world.Frame(Time::fixedDeltaTime); }

    /// A kinematic train part far from everything, with a 1 m box collider, tagged `tag`.
    static std::string Part(const std::string& name, const std::string& tag) {
        return R"({"name": ")" + name + R"(", "tag": ")" + tag +
               R"(", "transform": {"position": [-50, 0, 0]},
                  "components": [{"type": "Rigidbody"}, {"type": "BoxCollider", "size": [1, 1, 1]}]})";
    }

    rrtest::CarriedStateGuard carried;  // before the world: reset before it is built and after it is gone
    World world;
};
}  // namespace trackworld
