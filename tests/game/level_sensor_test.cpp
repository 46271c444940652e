// The track sensor's dead-end contact (log, camera shake, effect restart, event) and the camera
// shake service it calls; listeners across a scene reload.
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "game/level/game_hud_controller.h"
#include "game/level/track_sensor.h"
#include "game/level/train_input_controller.h"
#include "level_fixture.h"
#include "platform/shake/camera_shaker.h"

namespace leveltest {
namespace {
/// Counts dead ends, subscribing before its first frame and leaving when destroyed.
class DeadEndListener : public Behaviour {
public:
    int calls = 0;
    // Add and Remove take the same object and method pair, so each listener takes out its own
    // entry and leaves the others subscribed.
    void Start() override { TrackSensor::OnDeadEnd.Add(this, &DeadEndListener::OnDeadEnd); }
    void OnDestroy() override { TrackSensor::OnDeadEnd.Remove(this, &DeadEndListener::OnDeadEnd); }
    void OnDeadEnd() { ++calls; }
};

/// A chase rig stand-in: puts the camera at its anchor in LateUpdate and notes where it found it
/// in Update.
class AnchorRig : public Behaviour {
public:
    Vec3 anchor{0, 5, -10};
    std::vector<Vec3> seen;
    // Update runs before LateUpdate, so each entry is the position left over from the end of the
    // previous frame, before the rig overwrites it.
    void Update() override { seen.push_back(transform()->localPosition); }
    void LateUpdate() override { transform()->localPosition = anchor; }
};

// A sensor and a row of trigger volumes spaced 10 apart on the x axis, so a test picks a contact
// by its x alone. Volumes and effects alternate under one parent because the sensor restarts the
// next sibling of the volume it hits.
class SensorTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        world.BeginBuild();
        camera = GameObject::Create("MainCam");
        camera->tag = "MainCamera";
        camera->transform()->localPosition = Vec3(0, 5, -10);
        camera->AddComponent<Camera>();
        sensor = GameObject::Create("Sensor");
        // Far from the volumes at 10 to 70, so nothing is touched until a test calls DriveTo.
        sensor->transform()->SetPosition(Vec3(-100, 0, 0));
        sensor->AddComponent<Rigidbody>();
        sensor->AddComponent<SphereCollider>()->isTrigger = true;
        sensor->AddComponent<TrackSensor>();
        buffers = GameObject::Create("Buffers");
        Volume("DeadEnd1", "deadend", 10, buffers);
        Effect("Crash1", true, buffers);
        Volume("DeadEnd2", "deadend", 20, buffers);
        Effect("Crash2", false, buffers);
        Volume("Junction", "junction", 30, buffers);
        Effect("AfterJunction", true, buffers);
        Volume("Coin", "coins", 40, buffers);
        Effect("AfterCoin", true, buffers);
        Volume("Plain", "Untagged", 50, buffers);
        Effect("AfterPlain", true, buffers);
        // The last two volumes have no next sibling: one is a root object, the other an only
        // child. They cover a dead end with no effect to restart.
        Volume("LoneDeadEnd", "deadend", 60, nullptr);
        Volume("LastDeadEnd", "deadend", 70, GameObject::Create("Tail"));
        listeners = {GameObject::Create("L1")->AddComponent<DeadEndListener>(),
                     GameObject::Create("L2")->AddComponent<DeadEndListener>()};
        world.EndBuild(world.roots());
        // Runs the listeners' Start, so both are subscribed before the test body begins.
        Frames(1);
    }
    // The box is 2 wide and spans x - 1 to x + 1, which leaves a clear gap to its neighbours 10
    // away. A null parent makes the volume a root object.
    void Volume(const std::string& name, const std::string& tag, float x, GameObject* parent) {
        GameObject* g = GameObject::Create(name, parent ? parent->transform() : nullptr);
        g->tag = tag;
        g->transform()->SetPosition(Vec3(x, 0, 0));
        g->AddComponent<BoxCollider>()->size = Vec3(2, 2, 2);
    }
    // Must be called straight after the Volume it belongs to, since creation order decides which
    // sibling comes next.
    void Effect(const std::string& name, bool active, GameObject* parent) {
        GameObject* g = GameObject::Create(name, parent->transform());
        g->AddComponent<ActivationProbe>();
        g->SetActive(active);
    }
    /// Puts the sensor at x and runs one physics step there.
    void DriveTo(float x) {
        sensor->transform()->SetPosition(Vec3(x, 0, 0));
        world.Frame(Time::fixedDeltaTime);
    }
    ActivationProbe* Probe(const std::string& name) { return Obj("/Buffers/" + name)->GetComponent<ActivationProbe>(); }

    GameObject* camera = nullptr;
    GameObject* sensor = nullptr;
    GameObject* buffers = nullptr;
    // The world owns these components; a pointer dangles once a test destroys its object.
    std::vector<DeadEndListener*> listeners;
};

TEST_F(SensorTest, OnlyDeadEndsShakeRestartTheirEffectAndRaiseTheEvent) {
    const struct {
        const char* volume;
        float x;
        const char* effect;  // the next sibling, or null
        bool deadEnd;
    } cases[] = {{"Junction", 30, "AfterJunction", false}, {"Coin", 40, "AfterCoin", false},
                 {"Plain", 50, "AfterPlain", false},       {"DeadEnd1", 10, "Crash1", true},
                 {"LoneDeadEnd", 60, nullptr, true},       {"LastDeadEnd", 70, nullptr, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        // Leaving for empty track first makes every case a fresh entry into its volume.
        DriveTo(-100);
        Frames(30);  // any earlier shake has run out
        Debug::ClearLines();
        // Counts pile up over the cases, so each check compares with the value from just before
        // the contact.
        const int before = listeners[0]->calls;
        ActivationProbe* effect = c.effect ? Probe(c.effect) : nullptr;
        const int enables = effect ? effect->enables : 0, disables = effect ? effect->disables : 0;
        DriveTo(c.x);
        EXPECT_EQ(listeners[0]->calls - before, c.deadEnd ? 1 : 0);
        EXPECT_EQ(Debug::HasLine(std::string("[info] ") + c.volume), c.deadEnd);
        // The camera starts without a shaker and gets one with the first shake, so null counts as
        // not shaking in the cases ahead of the first dead end.
        CameraShaker* shaker = camera->GetComponent<CameraShaker>();
        EXPECT_EQ(shaker && shaker->shaking(), c.deadEnd);
        if (effect) {
            EXPECT_EQ(effect->disables - disables, c.deadEnd ? 1 : 0) << "switched off";
            EXPECT_EQ(effect->enables - enables, c.deadEnd ? 1 : 0) << "and on again";
            EXPECT_TRUE(effect->gameObject()->activeSelf());
        }
    }
}

TEST_F(SensorTest, TwoDeadEndsInARowReachEveryListenerTwice) {
    DriveTo(10);
    DriveTo(20);
    for (DeadEndListener* l : listeners) EXPECT_EQ(l->calls, 2);
    EXPECT_TRUE(Obj("/Buffers/Crash2")->activeSelf()) << "an inactive effect is started";
    // One enable from the setup plus one from the restart makes 2; an effect that was never
    // restarted stays at 1.
    EXPECT_EQ(Probe("Crash1")->enables, 2) << "the active one was restarted once";
    // The volume's own next sibling, not the next dead end's.
    EXPECT_EQ(Probe("AfterJunction")->enables, 1);
}

TEST_F(SensorTest, ALeftOverListenerIsSkippedOnceItsObjectIsGone) {
    // Destruction is immediate and runs OnDestroy before the next line. From here on listeners[1]
    // dangles, and only listeners[0] may be read.
    world.DestroyImmediate(listeners[1]->gameObject());
    EXPECT_EQ(TrackSensor::OnDeadEnd.size(), 1u) << "it removed itself";
    DriveTo(10);
    EXPECT_EQ(listeners[0]->calls, 1);
}

TEST_F(SensorTest, ShakeProfileIsFixedDecaysAndEnds) {
    // The duration is bounces over speed: 5 / 25 = 0.2 s, or 0.04 s a swing. A zero in either
    // gives a duration of zero instead of a division by zero.
    EXPECT_FLOAT_EQ(CameraShaker::Duration(25, 5), 0.2f);
    EXPECT_EQ(CameraShaker::Duration(0, 5), 0);
    EXPECT_EQ(CameraShaker::Duration(25, 0), 0);
    // The offset is zero at both ends of the shake and outside it, so the view neither jumps at
    // the start nor stays displaced.
    for (float t : {-0.01f, 0.0f, 0.2f, 0.3f}) EXPECT_EQ(CameraShaker::OffsetAt(t, 2, 25, 5), Vec3(0, 0, 0)) << t;
    // A quarter of the first swing: full sine, a twentieth of the decay gone.
    EXPECT_NEAR(glm::length(CameraShaker::OffsetAt(0.01f, 2, 25, 5)), 2 * 0.1f * 0.95f, 1e-4f);
    float peak = 0;
    for (float t = 0; t < 0.2f; t += 0.001f) {
        Vec3 o = CameraShaker::OffsetAt(t, 2, 25, 5);
        EXPECT_EQ(o, CameraShaker::OffsetAt(t, 2, 25, 5)) << "the same every time";
        peak = std::max(peak, glm::length(o));
    }
    EXPECT_LE(peak, 0.2f + 1e-6f);
    // 0.01 s and 0.05 s are both a quarter into their swing, the first and the second, so only the
    // direction can differ. The absolute value also rejects a plain reversal along the same line.
    Vec3 first = glm::normalize(CameraShaker::OffsetAt(0.01f, 2, 25, 5));
    Vec3 second = glm::normalize(CameraShaker::OffsetAt(0.05f, 2, 25, 5));
    EXPECT_LT(std::fabs(glm::dot(first, second)), 0.99f) << "each bounce swings its own way";
    // The offset is linear in strength: about 0.19 for 2 and 0.38 for 4 at this moment.
    EXPECT_NEAR(glm::length(CameraShaker::OffsetAt(0.01f, 4, 25, 5)),
                2 * glm::length(CameraShaker::OffsetAt(0.01f, 2, 25, 5)), 1e-5f);
}

TEST_F(SensorTest, ShakeMovesTheViewAfterItsRigAndIsGoneBeforeTheNextFrame) {
    auto* rig = camera->AddComponent<AnchorRig>();
    Frames(1);
    CameraShaker::Shake3D(2, 25, 5);
    rig->seen.clear();
    int moved = 0;
    for (int k = 1; k <= 11; ++k) {
        Frames(1);
        // The rig rewrites the position in LateUpdate, so what remains over the anchor is this
        // frame's shake alone. It shows only if the shaker runs after the rig.
        Vec3 offset = camera->transform()->localPosition - rig->anchor;
        EXPECT_NEAR(glm::length(offset - CameraShaker::OffsetAt(k / 60.0f, 2, 25, 5)), 0, 1e-4f) << "frame " << k;
        if (glm::length(offset) > 1e-3f) ++moved;
    }
    // At 25 swings a second, frame 6 is 2.5 swings in, where the sine is zero. The next such frame
    // is 12, at 0.2 s, when the shake is over.
    EXPECT_EQ(moved, 10) << "every frame but the one that lands on a zero crossing (t = 0.1 s)";
    Frames(5);
    // Exact equality on purpose: a small leftover from each shake would add up to a drifting
    // camera.
    EXPECT_EQ(camera->transform()->localPosition, rig->anchor) << "exactly back";
    for (size_t i = 0; i < rig->seen.size(); ++i)
        EXPECT_EQ(rig->seen[i], rig->anchor) << "the rig never sees the shake (frame " << i << ")";
    EXPECT_FALSE(camera->GetComponent<CameraShaker>()->shaking());
}

TEST_F(SensorTest, ShakeActsOnTheMainCameraAndRestoresAStillCameraExactly) {
    GameObject* other = GameObject::Create("SideCam");
    other->transform()->localPosition = Vec3(3, 1, 2);
    // A raised depth without the MainCamera tag: choosing the camera by depth would shake this
    // one.
    other->AddComponent<Camera>()->depth = 5;
    // No rig rewrites the position here, so the shaker itself has to bring the camera back.
    const Vec3 start = camera->transform()->localPosition;
    DriveTo(10);  // the crash shake
    Frames(2);
    EXPECT_NE(camera->transform()->localPosition, start);
    EXPECT_EQ(other->transform()->localPosition, Vec3(3, 1, 2));
    EXPECT_EQ(other->GetComponent<CameraShaker>(), nullptr);
    Frames(20);
    EXPECT_EQ(camera->transform()->localPosition, start);

    // Switched off in the middle of a shake, the camera is put back at once.
    CameraShaker::Shake3D(2, 25, 5);
    // Three frames are 0.05 s, or 1.25 swings, a full sine, so the camera is well off its place
    // when it is switched off.
    Frames(3);
    ASSERT_NE(camera->transform()->localPosition, start);
    // No frame runs before the check, so the restore has to happen during the deactivation itself.
    camera->SetActive(false);
    EXPECT_EQ(camera->transform()->localPosition, start);
}

TEST_F(SensorTest, ShakeWithoutAnyCameraDoesNothing) {
    // The shake is tried directly and then through a crash, where a failure would keep the event
    // from reaching the listeners.
    world.DestroyImmediate(camera);
    CameraShaker::Shake3D(2, 25, 5);
    DriveTo(10);
    EXPECT_EQ(listeners[0]->calls, 1) << "the event is still raised";
}

TEST(LevelReloadTest, ListenersArePairedAcrossAReloadAndRestartGoesToStartUp) {
    World world;
    // The event is static and outlives any world, so entries left by an earlier test would spoil
    // the counts below.
    TrackSensor::OnDeadEnd.Clear();
    {
        SceneFolder folder(1);
        std::string err;
        ASSERT_TRUE(SceneManager::LoadNow("Railway Track1", err)) << err;
        world.RunFrames(1);
        EXPECT_EQ(TrackSensor::OnDeadEnd.size(), 2u);
        GameHudController::instance->RestartBtn();
        world.RunFrames(1);
        // A count of 4 would mean that the unloaded scene's listeners were still subscribed.
        EXPECT_EQ(TrackSensor::OnDeadEnd.size(), 2u) << "the old pair left, the new pair joined";
        TrackSensor::OnDeadEnd.Raise();
        // Both instances are read again after the reload, so these checks also show that they
        // point at the new scene's objects and that those objects heard the event.
        EXPECT_TRUE(TrainInputController::instance->isLevelFailed);
        EXPECT_TRUE(GameHudController::instance->IsInvoking("show_fail"));

        GameObject* sensor = GameObject::Find("Sensor");
        ASSERT_NE(sensor, nullptr);
        sensor->GetComponent<TrackSensor>()->restart();
        world.RunFrames(1);
        EXPECT_EQ(SceneManager::activeSceneName(), "Boot");
        // The scene now active adds no listeners, and the level's pair left when it was unloaded.
        EXPECT_EQ(TrackSensor::OnDeadEnd.size(), 0u);
    }
    // The time scale is global, so it is put back to normal speed for the tests that follow.
    Time::timeScale = 1;
}
}  // namespace
}  // namespace leveltest
