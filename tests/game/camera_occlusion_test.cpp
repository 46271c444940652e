// Occlusion: a solid obstacle between the train and the view pulls the view in front of it;
// trigger volumes, the train's own colliders, other layers and a switched-off occlusion do not.
#include <gtest/gtest.h>

#include <functional>

#include "camera_fixture.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace {
using cameratest::CameraRigTest;
using cameratest::ExpectNear;

BoxCollider* Box(const char* name, Vec3 at, Vec3 size, bool trigger, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPosition(at);
    auto* b = go->AddComponent<BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
    return b;
}

// The train at (10, 0, 5) heads +x, so the unobstructed view sits at (4, 2, 5) and the line of
// sight runs from the train back along -x, rising 1 m for every 3 m.
TEST_F(CameraRigTest, OcclusionPullsTheViewInFrontOfSolidsOnly) {
    const Vec3 open(4, 2, 5);
    const struct {
        const char* name;
        std::function<void(CameraRigTest&)> build;
        Vec3 want;
    } cases[] = {
        {"nothing in the way", [](CameraRigTest&) {}, open},
        {"hill between train and view", [](CameraRigTest&) { Box("Hill", Vec3(6.5f, 0, 5), Vec3(1, 4, 4), false); },
         // The near face at x = 7 is met 3 m back, 1 m up; 0.2 m in front of it.
         Vec3(7.2f, 1, 5)},
        {"coin trigger in the way", [](CameraRigTest&) { Box("Coin", Vec3(6.5f, 0, 5), Vec3(1, 4, 4), true); }, open},
        {"parking zone in front of a station roof",
         [](CameraRigTest&) {
             Box("Zone", Vec3(8, 0, 5), Vec3(1, 6, 6), true);
             Box("Roof", Vec3(5.5f, 0, 5), Vec3(1, 6, 6), false);
         },
         Vec3(6.2f, 4.0f / 3, 5)},
        {"the train's own wagon",
         [](CameraRigTest& t) {
             t.train->AddComponent<Rigidbody>();
             Box("Wagon", Vec3(7, 0.5f, 5), Vec3(2, 3, 2), false, t.train->transform());
         },
         open},
        {"the train's wagon, then a hill",
         [](CameraRigTest& t) {
             Box("Wagon", Vec3(8, 0.5f, 5), Vec3(1, 3, 2), false, t.train->transform());
             Box("Hill", Vec3(6.5f, 0, 5), Vec3(1, 4, 4), false);
         },
         Vec3(7.2f, 1, 5)},
        {"hill behind the view", [](CameraRigTest&) { Box("Hill", Vec3(2, 0, 5), Vec3(1, 8, 4), false); }, open},
        {"hill on a layer the view ignores",
         [](CameraRigTest& t) {
             Box("Hill", Vec3(6.5f, 0, 5), Vec3(1, 4, 4), false)->gameObject()->layer = 3;
             t.rig->occlusionLayerMask = ~(1 << 3);
         },
         open},
        {"occlusion switched off",
         [](CameraRigTest& t) {
             Box("Hill", Vec3(6.5f, 0, 5), Vec3(1, 4, 4), false);
             t.rig->useOcclusion = false;
         },
         open},
    };
    for (const auto& c : cases) {
        Rebuild();
        c.build(*this);
        Frames(2);
        ExpectNear(RigPos(), c.want, 1e-3f, c.name);
        const Vec3 fwd = rigObject->transform()->forward();
        EXPECT_GT(fwd.x, 0.5f) << c.name << ": still looking toward the train";
    }
}

TEST_F(CameraRigTest, OccludeRayCanBeAskedForAnyPointToKeepInView) {
    rig->useOcclusion = false;
    Box("Wall", Vec3(7, 2, 5), Vec3(1, 8, 8), false);
    Frames(1);
    ExpectNear(RigPos(), Vec3(4, 2, 5), 1e-3f);
    rig->OccludeRay(Vec3(10, 2, 5));  // a point level with the view
    ExpectNear(RigPos(), Vec3(7.7f, 2, 5), 1e-3f);
    rig->OccludeRay(Vec3(7.7f, 2, 5));  // from where it is now: nothing left to hit
    ExpectNear(RigPos(), Vec3(7.7f, 2, 5), 1e-3f);
}
}  // namespace
