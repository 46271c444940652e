// Lifecycle hooks, their order within a frame, deferred destruction, handles and the clocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/world/world.h"

namespace {
// Checks when the engine calls behaviour hooks, when destroyed objects really go, and how the
// clocks advance. Probe components append to global logs from inside their hooks; a test builds
// objects, steps frames and compares the log or the surviving references with what it expects. The
// logs outlive a test's world, so the fixtures clear them before a test body runs. Table cases
// carry their own script and expected log, while the later tests check references, delays, fixed
// steps and time directly. Helpers act on the current World, so a world must exist before they are
// called.
std::vector<std::string> g_log;
std::string g_nextId = "?";  // the id the next probe takes (its Awake may run inside AddComponent)

// Records every hook it gets as "id.Hook"; the actions let a case act from inside a hook.
class LifeProbe : public Behaviour {
public:
    // Copied from g_nextId while the probe is constructed, so the name is already there if Awake
    // runs before AddComponent returns.
    std::string id = g_nextId;
    std::function<void(LifeProbe&)> onAwake, onEnable, onStart, onUpdate;
    int updates = 0;
    void Awake() override { Hook("Awake", onAwake); }
    void OnEnable() override { Hook("OnEnable", onEnable); }
    void Start() override { Hook("Start", onStart); }
    void Update() override {
        ++updates;
        Hook("Update", onUpdate);
    }
    void OnDisable() override { g_log.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(id + ".OnDestroy"); }

private:
    // Logs first and then runs the action, so hooks that the action sets off appear after the hook
    // that caused them. An empty action is skipped.
    void Hook(const char* name, const std::function<void(LifeProbe&)>& fn) {
        g_log.push_back(id + "." + name);
        if (fn) fn(*this);
    }
};

// The id has to be set before AddComponent: on an active object Awake and OnEnable log inside that
// call, too early for the caller to name the returned probe.
LifeProbe* Probe(GameObject* go, const std::string& id) {
    g_nextId = id;
    return go->AddComponent<LifeProbe>();
}
// Without a parent the object becomes a root of the current world.
GameObject* Make(const char* name, GameObject* parent = nullptr) {
    return GameObject::Create(name, parent ? parent->transform() : nullptr);
}
// A frame of 1/60 s, marked "--" in the log so cases read frame by frame.
void Step() {
    // The mark goes in before the frame runs, so entries after it belong to that frame or to
    // script lines that follow it, up to the next mark.
    g_log.push_back("--");
    World::Get().Frame(1.0 / 60.0);
}
void Mark(const char* m) { g_log.push_back(m); }
// Runs fn once, the first time the returned action is called.
std::function<void(LifeProbe&)> Once(std::function<void(LifeProbe&)> fn) {
    // The flag is shared because std::function may copy its closure; with a flag per copy, the
    // action could run once for each copy.
    auto done = std::make_shared<bool>(false);
    return [fn, done](LifeProbe& p) {
        if (*done) return;
        *done = true;
        // The flag is already set at this point, so a call that re-enters the action while fn runs
        // returns at once.
        fn(p);
    };
}

// One row of the hook-order table: the script runs in a fresh world, and the log must match
// everything it recorded, marks included.
struct LifeCase {
    const char* name;
    std::function<void()> script;
    std::vector<std::string> log;
};

// The scripts are merely stored here during static initialization. They need a live world, so they
// run later, from the test body.
const std::vector<LifeCase> kLifeCases = {
    {"CreatedOnActiveObject",
     [] {
         // Awake and OnEnable come before the first "--" because the object is active when the
         // probe is added; Start waits for the frame.
         Probe(Make("G"), "A");
         Step();
         Step();
     },
     {"A.Awake", "A.OnEnable", "--", "A.Start", "A.Update", "--", "A.Update"}},
    {"CreatedInactiveThenActivated",
     [] {
         GameObject* g = Make("G");
         // Deactivated before the probes are added, so adding them logs nothing and the first
         // frame stays empty.
         g->SetActive(false);
         Probe(g, "A");
         Probe(g, "B");
         Step();
         // Both probes get Awake before either gets OnEnable, so an OnEnable can rely on its
         // sibling components being awake.
         g->SetActive(true);
         Step();
     },
     {"--", "A.Awake", "B.Awake", "A.OnEnable", "B.OnEnable", "--", "A.Start", "B.Start", "A.Update", "B.Update"}},
    {"UnderInactiveParentWakesWithIt",
     [] {
         GameObject* p = Make("P");
         p->SetActive(false);
         Probe(Make("C", p), "C");
         Mark("on");
         // The child's own active flag was never cleared; turning on the parent is enough to wake
         // it, within this call.
         p->SetActive(true);
     },
     {"on", "C.Awake", "C.OnEnable"}},
    {"DeactivateAndReactivate",
     [] {
         GameObject* g = Make("G");
         Probe(g, "A");
         Step();
         g->SetActive(false);
         Step();
         // Reactivation brings back OnEnable alone: Awake and Start are not repeated, and Update
         // resumes in the next frame.
         g->SetActive(true);
         Step();
     },
     {"A.Awake", "A.OnEnable", "--", "A.Start", "A.Update", "A.OnDisable", "--", "A.OnEnable", "--", "A.Update"}},
    {"DisableOnlyTheComponent",
     [] {
         GameObject* g = Make("G");
         LifeProbe* a = Probe(g, "A");
         Probe(g, "B");
         Step();
         // The object stays active, so B keeps updating while A is off.
         a->SetEnabled(false);
         Step();
         a->SetEnabled(true);
         Step();
     },
     {"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "--", "A.Start", "B.Start", "A.Update", "B.Update",
      "A.OnDisable", "--", "B.Update", "A.OnEnable", "--", "A.Update", "B.Update"}},
    {"NoStartUntilLiveInAFrame",
     [] {
         LifeProbe* a = Probe(Make("G"), "A");
         // Disabled before its first frame, A has had Awake and OnEnable but no Start. Start is
         // held back until a frame finds it enabled, here the second one.
         a->SetEnabled(false);
         Step();
         a->SetEnabled(true);
         Step();
     },
     {"A.Awake", "A.OnEnable", "A.OnDisable", "--", "A.OnEnable", "--", "A.Start", "A.Update"}},
    {"ReparentUnderInactiveObject",
     [] {
         GameObject* off = Make("Off");
         off->SetActive(false);
         GameObject* g = Make("G");
         Probe(g, "A");
         Mark("move");
         // Moving under an inactive parent disables the probe during SetParent itself, which is
         // why A.OnDisable falls between the two marks.
         g->transform()->SetParent(off->transform());
         Mark("back");
         g->transform()->SetParent(nullptr);
     },
     {"A.Awake", "A.OnEnable", "move", "A.OnDisable", "back", "A.OnEnable"}},
    {"DestroyedMidFrame",
     [] {
         GameObject* ga = Make("GA");
         LifeProbe* a = Probe(ga, "A");
         Probe(Make("GB"), "B");
         // Destroy called in Update leaves the rest of the frame alone: B still updates, and A's
         // OnDisable and OnDestroy follow at the end of the same frame.
         a->onUpdate = [](LifeProbe& self) {
             Destroy(self.gameObject());
             Destroy(self.gameObject());  // twice: still one OnDestroy
         };
         Step();
         Step();
     },
     {"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "--", "A.Start", "B.Start", "A.Update", "B.Update",
      "A.OnDisable", "A.OnDestroy", "--", "B.Update"}},
    {"DestroyedComponentOnly",
     [] {
         GameObject* g = Make("G");
         LifeProbe* a = Probe(g, "A");
         Probe(g, "B");
         Step();
         // Called between frames, so A still gets one more Update in the next frame and is removed
         // when that frame ends.
         Destroy(a);
         Step();
         Step();
     },
     {"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "--", "A.Start", "B.Start", "A.Update", "B.Update", "--",
      "A.Update", "B.Update", "A.OnDisable", "A.OnDestroy", "--", "B.Update"}},
    {"DestroyedBeforeAwakeGetsNoHooks",
     [] {
         GameObject* g = Make("G");
         g->SetActive(false);
         Probe(g, "A");
         // The probe never woke, so its destruction is silent too: not even OnDestroy is logged.
         Destroy(g);
         Step();
     },
     {"--"}},
    {"DestroyedWhileDisabledGetsOnlyOnDestroy",
     [] {
         World::Get().BeginBuild();
         GameObject* g = Make("G");
         // The open build holds hooks back, so A is disabled before it could be enabled. EndBuild
         // then gives it Awake without OnEnable, and destruction gives OnDestroy without
         // OnDisable.
         Probe(g, "A")->SetEnabled(false);
         World::Get().EndBuild({g});
         Destroy(g);
         Step();
     },
     {"A.Awake", "--", "A.OnDestroy"}},
    {"EnabledInsideUpdateStartsNextFrame",
     [] {
         World::Get().BeginBuild();
         GameObject* g = Make("G");
         LifeProbe* a = Probe(g, "A");
         LifeProbe* b = Probe(g, "B");
         b->SetEnabled(false);
         World::Get().EndBuild({g});
         // B.OnEnable runs at once, inside A's Update, but B joins neither the Start nor the
         // Update pass of the frame in progress.
         a->onUpdate = Once([b](LifeProbe&) { b->SetEnabled(true); });
         Step();
         Step();
     },
     {"A.Awake", "B.Awake", "A.OnEnable", "--", "A.Start", "A.Update", "B.OnEnable", "--", "B.Start", "A.Update",
      "B.Update"}},
    {"AddedDuringUpdateStartsNextFrame",
     [] {
         LifeProbe* a = Probe(Make("G"), "A");
         // Once matters here: without it, A would add another probe in the second frame as well.
         a->onUpdate = Once([](LifeProbe& self) { Probe(self.gameObject(), "B"); });
         Step();
         Step();
     },
     {"A.Awake", "A.OnEnable", "--", "A.Start", "A.Update", "B.Awake", "B.OnEnable", "--", "B.Start", "A.Update",
      "B.Update"}},
    {"ActivatedDuringAwakeOfAnother",
     [] {
         World::Get().BeginBuild();
         GameObject* first = Make("First");
         GameObject* later = Make("Later");
         later->SetActive(false);
         Probe(later, "L");
         // Activating Later from F's Awake takes L through Awake and OnEnable before F gets its
         // own OnEnable. EndBuild also lists Later, yet L wakes a single time.
         Probe(first, "F")->onAwake = [later](LifeProbe&) { later->SetActive(true); };
         World::Get().EndBuild({first, later});
     },
     {"F.Awake", "L.Awake", "L.OnEnable", "F.OnEnable"}},
    {"ParentBeforeChildrenComponentsInListOrder",
     [] {
         World::Get().BeginBuild();
         GameObject* p = Make("P");
         GameObject* c1 = Make("C1", p);
         GameObject* c2 = Make("C2", p);
         GameObject* g = Make("G", c1);
         GameObject* r = Make("R");
         // Components are added child first: activation order follows the hierarchy, not creation.
         Probe(g, "G");
         Probe(c1, "C1");
         Probe(c2, "C2");
         Probe(p, "P1");
         Probe(p, "P2");
         Probe(r, "R");
         // Puts C2 ahead of C1, so the expected order differs from the creation order of the two
         // siblings.
         c2->transform()->SetSiblingIndex(0);
         // Only the roots are listed; children are reached through them. Both components of P get
         // Awake, then both get OnEnable, before a child of P wakes.
         World::Get().EndBuild({p, r});
         Mark("off");
         // Disabling runs in the same order as waking, parent first, and leaves the separate root
         // R untouched.
         p->SetActive(false);
     },
     {"P1.Awake", "P2.Awake", "P1.OnEnable", "P2.OnEnable", "C2.Awake", "C2.OnEnable", "C1.Awake", "C1.OnEnable",
      "G.Awake", "G.OnEnable", "R.Awake", "R.OnEnable", "off", "P1.OnDisable", "P2.OnDisable", "C2.OnDisable",
      "C1.OnDisable", "G.OnDisable"}},
    {"BuildWakesInFinalHierarchyOrder",
     [] {
         // Objects moved while the build is open wake where they ended up, not in creation order.
         World::Get().BeginBuild();
         GameObject* x = Make("X");
         GameObject* y = Make("Y");
         Probe(x, "X");
         Probe(y, "Y");
         x->transform()->SetParent(y->transform());
         GameObject* z = Make("Z");
         Probe(z, "Z");
         z->transform()->SetSiblingIndex(0);
         // X is not listed because it is now a child of Y, and it wakes after Y although it was
         // created first.
         World::Get().EndBuild({z, y});
     },
     {"Z.Awake", "Z.OnEnable", "Y.Awake", "Y.OnEnable", "X.Awake", "X.OnEnable"}},
    {"NoHooksUntilEndBuild",
     [] {
         World& w = World::Get();
         w.BeginBuild();
         w.BeginBuild();  // nested: hooks wait for the outer EndBuild
         GameObject* g = Make("G");
         Probe(g, "A");
         // The inner build ends here, but A stays silent until the outer one closes.
         w.EndBuild({g});
         GameObject* kid = Make("K", g);
         Probe(kid, "K");
         // Switching off and on inside the build leaves no OnDisable or extra OnEnable in the log;
         // the state at the outer EndBuild is what counts.
         kid->SetActive(false);
         kid->SetActive(true);
         Mark("inner done");
         // An empty list is enough: G was handed over by the inner EndBuild, and K was added
         // beneath it.
         w.EndBuild({});
         Mark("built");
         Step();
     },
     {"inner done", "A.Awake", "A.OnEnable", "K.Awake", "K.OnEnable", "built", "--", "A.Start", "K.Start", "A.Update",
      "K.Update"}},
    {"KeptObjectSurvivesSceneUnload",
     [] {
         World& w = World::Get();
         GameObject* keep = Make("Keep");
         Probe(keep, "K");
         Probe(Make("Child", keep), "KC");
         GameObject* scene = Make("Scene");
         Probe(scene, "S");
         // Marking the parent also keeps its child, so KC goes on updating after the unloads.
         DontDestroyOnLoad(keep);
         Step();
         Mark("unload");
         // Unloading does not wait for a frame: S gets OnDisable and OnDestroy before the "next
         // scene" mark.
         w.UnloadCurrentScene();
         Mark("next scene");
         Probe(Make("New"), "N");
         // N belongs to the scene made after the first unload. It goes before a frame runs, so it
         // has no Start.
         w.UnloadCurrentScene();
         Step();
     },
     {"K.Awake",    "K.OnEnable",  "KC.Awake",    "KC.OnEnable", "S.Awake",    "S.OnEnable",
      "--",         "K.Start",     "KC.Start",    "S.Start",     "K.Update",   "KC.Update",
      "S.Update",   "unload",      "S.OnDisable", "S.OnDestroy", "next scene", "N.Awake",
      "N.OnEnable", "N.OnDisable", "N.OnDestroy", "--",          "K.Update",   "KC.Update"}},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name on failure
// instead of the raw bytes of the struct.
void PrintTo(const LifeCase& c, std::ostream* os) { *os << c.name; }

class LifecycleTest : public ::testing::TestWithParam<LifeCase> {
protected:
    void SetUp() override { g_log.clear(); }
    World world;
};

TEST_P(LifecycleTest, HooksRunInOrder) {
    GetParam().script();
    // Compares the whole log, so an extra hook fails the case just as a missing or misplaced one
    // does.
    EXPECT_EQ(g_log, GetParam().log);
}

// The case name becomes part of the test name, so it must be unique in the table and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, LifecycleTest, ::testing::ValuesIn(kLifeCases),
                         [](const auto& info) { return std::string(info.param.name); });

class DestroyTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    World world;
};

TEST_F(DestroyTest, GoneAtTheEndOfTheFrameWithItsChildren) {
    GameObject* g = Make("G");
    GameObject* kid = Make("Kid", g);
    Ref<GameObject> rg = g;
    Ref<GameObject> rkid = kid;
    Ref<LifeProbe> rp = Probe(kid, "K");
    Ref<Transform> rt = kid->transform();
    bool seenDuringFrame = false;
    LifeProbe* watcher = Probe(Make("W"), "W");
    // Counted after the watcher exists, so the difference at the end covers just G, its child and
    // what they carry.
    size_t before = Object::LiveCount();
    watcher->onUpdate = Once([&](LifeProbe&) {
        Destroy(g);
        // Read right after Destroy, still inside Update: the references must hold until the frame
        // ends.
        seenDuringFrame = static_cast<bool>(rg) && static_cast<bool>(rp);
    });
    world.Frame(1.0 / 60.0);
    EXPECT_TRUE(seenDuringFrame);
    EXPECT_FALSE(rg);
    EXPECT_FALSE(rkid);
    EXPECT_FALSE(rp);
    EXPECT_FALSE(rt);
    EXPECT_EQ(rp.get(), nullptr);
    EXPECT_EQ(Object::LiveCount(), before - 5);  // two objects, two transforms, one probe
    // The watcher's object is the one root left.
    EXPECT_EQ(world.roots().size(), 1u);
    EXPECT_EQ(GameObject::Find("Kid"), nullptr);
}

TEST_F(DestroyTest, ComponentLeavesItsObject) {
    GameObject* g = Make("G");
    LifeProbe* p = Probe(g, "A");
    // After the frame p points to a freed component, so its fate is checked through the reference.
    Ref<LifeProbe> rp = p;
    Destroy(p);
    world.Frame(1.0 / 60.0);
    EXPECT_EQ(g->GetComponent<LifeProbe>(), nullptr);
    EXPECT_FALSE(rp);
    EXPECT_EQ(g->components().size(), 1u);  // the transform is left
}

TEST(DestroyDelayTest, CountsScaledTime) {
    struct Case {
        float delay;
        float timeScale;
        int frames;  // frames of 1/60 s until it is gone
    };
    // Scaled time uses up the delay: 0.5 s at scale 0.5 loses 1/120 s a frame and takes 60 frames;
    // 0.1 s at scale 2 loses 1/30 s and takes 3. Zero delay still lasts until the end of the first
    // frame.
    for (Case c : {Case{0.5f, 1, 30}, Case{0.5f, 0.5f, 60}, Case{0.1f, 2, 3}, Case{0, 1, 1}}) {
        World w;
        Time::timeScale = c.timeScale;
        Ref<GameObject> g = Make("G");
        Destroy(g.get(), c.delay);
        int frames = 0;
        // The limit ends the loop if the object never goes; the count then fails the comparison
        // below instead of hanging the program.
        while (g && frames < 1000) {
            w.Frame(1.0 / 60.0);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << "delay " << c.delay << " at scale " << c.timeScale;
    }
}

TEST_F(DestroyTest, DelayIsPausedAtTimeScaleZero) {
    Ref<GameObject> g = Make("G");
    Destroy(g.get(), 0.1f);
    Time::timeScale = 0;
    // These frames add no scaled time, so the 0.1 s delay is untouched when the scale returns to
    // 1.
    world.RunFrames(60);
    EXPECT_TRUE(g);
    Time::timeScale = 1;
    world.RunFrames(6);
    EXPECT_FALSE(g);
}

TEST_F(DestroyTest, DestroyImmediateLeavesOtherPendingDestroysForTheFrameEnd) {
    Ref<GameObject> queued = Make("Queued");
    Ref<GameObject> now = Make("Now");
    Probe(now.get(), "N");
    Destroy(queued.get());
    // Frees its target during the call and must not flush the queue, so the other object lives
    // until the next frame ends.
    world.DestroyImmediate(now.get());
    EXPECT_FALSE(now);
    EXPECT_TRUE(queued);
    world.Frame(1.0 / 60.0);
    EXPECT_FALSE(queued);
}

TEST_F(DestroyTest, DestroyImmediateDuringUpdateIsSafe) {
    // A later behaviour in the same Update pass is freed by an earlier one.
    LifeProbe* killer = Probe(Make("Killer"), "K");
    GameObject* victim = Make("Victim");
    Probe(victim, "V");
    Ref<GameObject> rv = victim;
    // Captures a reference, not the raw pointer, so the action holds nothing that dangles once the
    // victim is freed.
    killer->onUpdate = Once([rv](LifeProbe&) { World::Get().DestroyImmediate(rv.get()); });
    // The first frame frees the victim before its turn in the Update pass; the second shows that
    // no stale entry for it is left.
    world.RunFrames(2);
    EXPECT_FALSE(rv);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "V.Update"), 0);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "V.OnDestroy"), 1);
}

class RefTest : public DestroyTest {};

TEST_F(RefTest, StaysEmptyWhenTheSlotIsReused) {
    GameObject* g = Make("Old");
    // The handle is copied out first because g cannot be read once it is destroyed.
    Handle old = g->handle();
    Ref<GameObject> r = g;
    world.DestroyImmediate(g);
    GameObject* fresh = Make("New");
    // Asserted rather than expected: if the new object took another slot, an empty r would prove
    // nothing about reuse.
    ASSERT_EQ(fresh->handle().index, old.index);  // the slot really was reused
    // The generation is what tells the two occupants of one slot apart, and so keeps r from
    // resolving to the new object.
    EXPECT_NE(fresh->handle().generation, old.generation);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.get(), nullptr);
    EXPECT_TRUE(Ref<GameObject>(fresh));
    EXPECT_FALSE(Ref<GameObject>());
}

TEST_F(RefTest, ConvertsToABaseAndComparesByTarget) {
    LifeProbe* p = Probe(Make("G"), "A");
    Ref<LifeProbe> rp = p;
    // The converted reference tracks the same object, so it empties as well when the probe is
    // destroyed.
    Ref<Behaviour> rb = rp;
    EXPECT_EQ(rb.get(), p);
    EXPECT_TRUE(rb == static_cast<Behaviour*>(p));
    Destroy(p);
    world.Frame(1.0 / 60.0);
    EXPECT_FALSE(rb);
}

TEST_F(RefTest, DereferencingAnEmptyRefDiesWithAMessage) {
    // This style runs the test binary again for the death check instead of only forking, which is
    // sturdier when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Ref<GameObject> r = Make("G");
    world.DestroyImmediate(r.get());
    // The statement runs in a child process, so this process survives and goes on to the next
    // check. The text must appear in the child's error output.
    EXPECT_DEATH((void)r->name, "dereferenced an empty reference");
    Ref<LifeProbe> never;
    EXPECT_DEATH((void)(*never).id, "dereferenced an empty reference");
}

// ---------------------------------------------------------------- frame order and time

std::vector<std::string> g_order;

class OrderProbe : public Behaviour {
public:
    int fixedSteps = 0;
    std::vector<float> updateDelta, fixedDelta;
    void Start() override {
        g_order.push_back("Start");
        // The routine waits before its first entry, so one started in frame 1 first logs "Routine"
        // in frame 2.
        StartCoroutine(Ticks());
    }
    void FixedUpdate() override {
        ++fixedSteps;
        // Time::deltaTime depends on the caller: here it reads as the fixed step, and in Update as
        // the scaled length of the frame.
        fixedDelta.push_back(Time::deltaTime);
        g_order.push_back("FixedUpdate");
    }
    void Update() override {
        updateDelta.push_back(Time::deltaTime);
        g_order.push_back("Update");
    }
    void LateUpdate() override { g_order.push_back("LateUpdate"); }
    Routine Ticks() {
        for (;;) {
            // The loop has no exit; this suspension is what hands control back to the frame.
            co_await NextFrame();
            g_order.push_back("Routine");
        }
    }
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override { g_order.clear(); }
    World world;
};

TEST_F(FrameTest, StepsRunInOrder) {
    auto* p = Make("G")->AddComponent<OrderProbe>();
    // A frame as long as the fixed step gives exactly one FixedUpdate, which keeps the expected
    // order simple.
    world.Frame(0.02);
    EXPECT_EQ(g_order, (std::vector<std::string>{"Start", "FixedUpdate", "Update", "LateUpdate"}));
    // Clears the order log alone; the probe's fixedSteps keeps counting and reaches 2.
    g_order.clear();
    world.Frame(0.02);
    EXPECT_EQ(g_order, (std::vector<std::string>{"FixedUpdate", "Update", "Routine", "LateUpdate"}));
    EXPECT_EQ(p->fixedSteps, 2);
}

TEST(FixedStepTest, StepsPerFrame) {
    struct Case {
        int frames;
        double dt;
        float timeScale;
        int steps;
    };
    // Steps are the whole 0.02 s units in the scaled time so far, with the remainder carried over:
    // one frame of 1/60 s gives 0, two give 0.033 s and 1 step. A single 1 s frame is cut to 1/3
    // s, which holds 16 steps. Ten frames of 0.02 s at scale 0.5 make 0.1 s, so 5.
    const Case cases[] = {
        {1, 1.0 / 60, 1, 0},  {2, 1.0 / 60, 1, 1},   {3, 1.0 / 60, 1, 2},     {4, 1.0 / 60, 1, 3},
        {6, 1.0 / 60, 1, 5},  {60, 1.0 / 60, 1, 50}, {600, 1.0 / 60, 1, 500}, {60, 1.0 / 60, 2, 100},
        {60, 1.0 / 60, 0, 0}, {1, 0.1, 1, 5},        {1, 1.0, 1, 16},         {10, 0.02, 0.5f, 5},
    };
    for (const Case& c : cases) {
        World w;
        Time::timeScale = c.timeScale;
        auto* p = Make("G")->AddComponent<OrderProbe>();
        w.RunFrames(c.frames, c.dt);
        EXPECT_EQ(p->fixedSteps, c.steps) << c.frames << " frames of " << c.dt << " s at scale " << c.timeScale;
        // Time scale changes how many steps run, not how long a step is.
        for (float d : p->fixedDelta) EXPECT_FLOAT_EQ(d, 0.02f);
    }
}

TEST_F(FrameTest, TimeFollowsFramesAndScale) {
    auto* p = Make("G")->AddComponent<OrderProbe>();
    world.Frame(0.1);
    Time::timeScale = 0.5f;
    world.Frame(0.1);
    Time::timeScale = 0;
    // A frozen frame still calls Update, with a delta of 0, so four deltas are recorded.
    world.Frame(0.1);
    Time::timeScale = 1;
    world.Frame(2.0);  // a long stall counts as 1/3 s
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 1.0f / 3.0f);
    ASSERT_EQ(p->updateDelta.size(), 4u);
    EXPECT_FLOAT_EQ(p->updateDelta[0], 0.1f);
    EXPECT_FLOAT_EQ(p->updateDelta[1], 0.05f);
    EXPECT_FLOAT_EQ(p->updateDelta[2], 0.0f);
    EXPECT_FLOAT_EQ(p->updateDelta[3], 1.0f / 3.0f);
    // Unscaled time ignores the scale but not the stall limit: three frames of 0.1 s plus 1/3 s.
    EXPECT_NEAR(Time::unscaledTime, 0.3 + 1.0 / 3.0, 1e-9);
    // Scaled time adds 0.1, 0.05, 0 and 1/3 s.
    EXPECT_NEAR(Time::time, 0.1 + 0.05 + 1.0 / 3.0, 1e-9);
    EXPECT_EQ(Time::frameCount, 4);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime, 0.02f);
}

TEST_F(FrameTest, RunSecondsCountsRealTime) {
    Time::timeScale = 0;
    // Counting scaled time would never finish at scale 0; the run takes 60 frames while Time::time
    // stays at exactly 0.
    world.RunSeconds(1.0);
    EXPECT_EQ(Time::frameCount, 60);
    EXPECT_EQ(Time::time, 0.0);
}

}  // namespace
