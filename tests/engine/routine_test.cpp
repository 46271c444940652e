// Stepped routines, delayed calls and multicast events.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/carried_state_guard.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/scene_manager.h"
#include "engine/world/world.h"

namespace {
// Calls in the order they happened, shared by the tests below. It lives outside the components, so
// the record survives when their objects are destroyed.
std::vector<std::string> g_calls;

enum class Wait { Scaled, Realtime, Next, Async };

// Counts routine steps and records the named calls Invoke makes.
class Ticker : public Behaviour {
public:
    // Stays at 0 until the first frame after Tick starts, because Tick waits before it counts.
    int ticks = 0;
    bool resumed = false;
    // Set by code that follows a stop, so it must stay false in the tests that use it.
    bool afterStop = false;
    AsyncOperation op;
    // Lets a test run its own code in the middle of a delayed call.
    std::function<void(Ticker&)> onPing;

    Routine Tick() {
        for (;;) {
            co_await NextFrame();
            ++ticks;
        }
    }
    // One routine covers each kind of wait: "before" is recorded at the start and resumed is set
    // once the wait is over.
    Routine WaitOnce(Wait kind, double seconds) {
        g_calls.push_back("before");
        switch (kind) {
            case Wait::Scaled:
                co_await WaitForSeconds(seconds);
                break;
            case Wait::Realtime:
                co_await WaitForSecondsRealtime(seconds);
                break;
            case Wait::Next:
                co_await NextFrame();
                break;
            case Wait::Async:
                co_await op;
                break;
        }
        resumed = true;
    }
    // Stopping does not unwind the function: it runs on to its next co_await and is not resumed
    // after that.
    Routine StopsItself() {
        co_await NextFrame();
        StopAllCoroutines();
        co_await NextFrame();
        afterStop = true;
    }
    // The same as StopsItself, but it ends because its object leaves the active hierarchy.
    Routine HidesItself() {
        co_await NextFrame();
        gameObject()->SetActive(false);
        co_await NextFrame();
        afterStop = true;
    }
    void Ping() {
        // Recorded before the hook runs, so the entry is in place whatever the hook does.
        g_calls.push_back(gameObject()->name + ".Ping");
        if (onPing) onPing(*this);
    }
    void Pong() { g_calls.push_back(gameObject()->name + ".Pong"); }
    // The argument becomes part of the entry, so a test can tell which raise made the call.
    void OnScore(int n) { g_calls.push_back(gameObject()->name + ".score" + std::to_string(n)); }
    void OnOther(int n) { g_calls.push_back(gameObject()->name + ".other" + std::to_string(n)); }
};
}  // namespace

// Invoke and StartCoroutine by name find their targets through this table. The routines left out
// are started by calling them directly, and the event tests use member pointers.
RR_REFLECT(Ticker) {
    rr::Type<Ticker>("Ticker")
        .base<Behaviour>()
        .method("Ping", &Ticker::Ping)
        .method("Pong", &Ticker::Pong)
        .routine("Tick", &Ticker::Tick);
}

namespace {
// Callers build a World first. With no parent given, the object is created at the top of the
// hierarchy.
Ticker* MakeTicker(const char* name, GameObject* parent = nullptr) {
    return GameObject::Create(name, parent ? parent->transform() : nullptr)->AddComponent<Ticker>();
}

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    rrtest::CarriedStateGuard carried;  // before the world: reset before it is built and after it is gone
    World world;
};

// ---------------------------------------------------------------- routines

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWait) {
    Ticker* t = MakeTicker("T");
    EXPECT_TRUE(t->StartCoroutine(t->WaitOnce(Wait::Next, 0)));
    // No frame has run yet, so "before" was recorded inside StartCoroutine itself.
    EXPECT_EQ(g_calls, std::vector<std::string>{"before"});
    EXPECT_FALSE(t->resumed);
    world.Frame(1.0 / 60.0);
    EXPECT_TRUE(t->resumed);
    EXPECT_EQ(world.routineCount(), 0u);  // a finished routine leaves the list
}

TEST(RoutineWaitTest, FramesUntilResumed) {
    struct Case {
        const char* name;
        Wait kind;
        double seconds;
        float timeScale;
        int frames;  // frames of 1/60 s until it resumes; 0: not within 300 frames
    };
    // Half a second is 30 frames of 1/60 s. At half speed each frame adds 1/120 s of scaled time,
    // so it takes 60, and at scale 0 it makes no progress. Realtime waits take 30 at each speed.
    const Case cases[] = {
        {"scaled", Wait::Scaled, 0.5, 1, 30},
        {"scaled at half speed", Wait::Scaled, 0.5, 0.5f, 60},
        {"scaled stands still when paused", Wait::Scaled, 0.5, 0, 0},
        {"scaled zero waits a frame", Wait::Scaled, 0, 1, 1},
        {"realtime", Wait::Realtime, 0.5, 1, 30},
        {"realtime goes on when paused", Wait::Realtime, 0.5, 0, 30},
        {"realtime ignores the speed", Wait::Realtime, 0.5, 4, 30},
        {"next frame when paused", Wait::Next, 0, 0, 1},
        {"load step when paused", Wait::Async, 0, 0, 1},
    };
    for (const Case& c : cases) {
        World w;
        // Set for each case after its World is built, so the speed of the case before does not
        // carry over.
        Time::timeScale = c.timeScale;
        Ticker* t = MakeTicker("T");
        t->StartCoroutine(t->WaitOnce(c.kind, c.seconds));
        int frames = 0;
        // The limit of 300 frames, five seconds, ends the loop for the case that does not resume.
        while (!t->resumed && frames < 300) {
            w.Frame(1.0 / 60.0);
            ++frames;
        }
        EXPECT_EQ(t->resumed ? frames : 0, c.frames) << c.name;
    }
}

TEST_F(RoutineTest, PausedScaledWaitResumesWhereItStood) {
    Ticker* t = MakeTicker("T");
    t->StartCoroutine(t->WaitOnce(Wait::Scaled, 0.5));
    // 15 frames use up 0.25 s of the wait. The 600 paused frames add nothing, so another 15 are
    // needed: after 14 it still waits, and the next one resumes it.
    world.RunFrames(15);
    Time::timeScale = 0;
    world.RunFrames(600);
    EXPECT_FALSE(t->resumed);
    Time::timeScale = 1;
    world.RunFrames(14);
    EXPECT_FALSE(t->resumed);
    world.RunFrames(1);
    EXPECT_TRUE(t->resumed);
}

// What ends a routine: its object leaving the hierarchy, its owner going, or StopAllCoroutines.
TEST(RoutineEndTest, WhatEndsARoutine) {
    struct Case {
        const char* name;
        // undo brings the object back after one frame, to show that an ended routine does not pick
        // up again. It is null where there is nothing to bring back.
        std::function<void(Ticker&, GameObject&parent)> act, undo;
        bool keepsRunning;
    };
    const Case cases[] = {
        {"component disabled", [](Ticker& t, GameObject&) { t.SetEnabled(false); },
         [](Ticker& t, GameObject&) { t.SetEnabled(true); }, true},
        {"object deactivated", [](Ticker& t, GameObject&) { t.gameObject()->SetActive(false); },
         [](Ticker& t, GameObject&) { t.gameObject()->SetActive(true); }, false},
        {"parent deactivated", [](Ticker&, GameObject& p) { p.SetActive(false); },
         [](Ticker&, GameObject& p) { p.SetActive(true); }, false},
        {"moved under an inactive object",
         [](Ticker& t, GameObject&) {
             // The ticker's own active flag stays on. Its routine ends because an object above it
             // is inactive.
             GameObject* off = GameObject::Create("Off");
             off->SetActive(false);
             t.transform()->SetParent(off->transform());
         },
         [](Ticker& t, GameObject& p) { t.transform()->SetParent(p.transform()); }, false},
        {"StopAllCoroutines", [](Ticker& t, GameObject&) { t.StopAllCoroutines(); }, nullptr, false},
        {"component destroyed", [](Ticker& t, GameObject&) { Destroy(&t); }, nullptr, false},
    };
    for (const Case& c : cases) {
        World w;
        GameObject* parent = GameObject::Create("P");
        Ticker* t = MakeTicker("T", parent);
        // Reads as null once the component is destroyed, where the plain pointer would dangle.
        Ref<Ticker> rt = t;
        t->StartCoroutine(t->Tick());
        w.RunFrames(3);
        ASSERT_EQ(t->ticks, 3) << c.name;
        c.act(*t, *parent);
        // One frame passes before the undo, which also gives a deferred Destroy the chance to take
        // effect.
        w.Frame(1.0 / 60.0);
        if (c.undo) c.undo(*t, *parent);
        w.RunFrames(3);
        // A routine that goes on counts 3 + 1 + 3 = 7 frames. One that ends stays at the 3 it had.
        int expected = c.keepsRunning ? 7 : 3;
        // A destroyed component can't be read, so it counts as the expected 3. The check of the
        // routine count below still shows whether its routine was dropped.
        EXPECT_EQ(rt ? rt->ticks : 3, expected) << c.name;
        EXPECT_EQ(w.routineCount(), c.keepsRunning ? 1u : 0u) << c.name;
    }
}

TEST_F(RoutineTest, EndsItselfSafely) {
    // Stopping or hiding from inside the routine: the frame that is running is torn down later.
    Ticker* a = MakeTicker("A");
    Ticker* b = MakeTicker("B");
    // Tick is started first and so steps first. In the first frame it counts 1, and then
    // StopsItself ends both routines.
    a->StartCoroutine(a->Tick());
    a->StartCoroutine(a->StopsItself());
    b->StartCoroutine(b->HidesItself());
    world.RunFrames(5);
    EXPECT_FALSE(a->afterStop);
    EXPECT_FALSE(b->afterStop);
    EXPECT_EQ(a->ticks, 1);  // stopped with it, after its first step
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineTest, StartsByNameAndRefusesOnAnInactiveObject) {
    Ticker* t = MakeTicker("T");
    EXPECT_TRUE(t->StartCoroutine("Tick"));
    world.RunFrames(2);
    EXPECT_EQ(t->ticks, 2);
    // A name that isn't registered returns false and starts nothing.
    EXPECT_FALSE(t->StartCoroutine("NoSuchRoutine"));

    Ticker* off = MakeTicker("Off");
    off->gameObject()->SetActive(false);
    // The refusal comes back as false as well as in the log, and the routine takes no step.
    EXPECT_FALSE(off->StartCoroutine(off->Tick()));
    EXPECT_TRUE(Debug::HasLine("[error] Coroutine couldn't be started because the game object 'Off' is inactive!"));
    world.RunFrames(2);
    EXPECT_EQ(off->ticks, 0);
    // The one left is the Tick started by name on the active object.
    EXPECT_EQ(world.routineCount(), 1u);
}

// ---------------------------------------------------------------- delayed calls

TEST(InvokeTest, WhenADelayedCallRuns) {
    struct Case {
        const char* name;
        float timeScale;
        std::function<void(Ticker&)> act;  // right after the call is scheduled
        int frames;                        // frames of 1/60 s until it runs; 0: never within 120
    };
    // At double speed each frame adds 1/30 s, so 0.5 s takes 15 frames. Unlike a routine, a
    // delayed call outlives its object being deactivated. Destroying the object or component drops
    // it.
    const Case cases[] = {
        {"after its delay", 1, nullptr, 30},
        {"in scaled time", 2, nullptr, 15},
        {"not while paused", 0, nullptr, 0},
        {"on a deactivated object", 1, [](Ticker& t) { t.gameObject()->SetActive(false); }, 30},
        {"on a disabled component", 1, [](Ticker& t) { t.SetEnabled(false); }, 30},
        {"dropped when the object is destroyed", 1, [](Ticker& t) { Destroy(t.gameObject()); }, 0},
        {"dropped when the component is destroyed", 1, [](Ticker& t) { Destroy(&t); }, 0},
        {"dropped by CancelInvoke", 1, [](Ticker& t) { t.CancelInvoke(); }, 0},
    };
    for (const Case& c : cases) {
        World w;
        g_calls.clear();
        Time::timeScale = c.timeScale;
        Ticker* t = MakeTicker("T");
        t->Invoke("Ping", 0.5f);
        // Checked before the act, since some of the cases cancel the call or destroy its owner.
        EXPECT_TRUE(t->IsInvoking("Ping")) << c.name;
        EXPECT_FALSE(t->IsInvoking("Pong")) << c.name;
        if (c.act) c.act(*t);
        int frames = 0;
        // Stops at the first recorded call, or after 120 frames, two seconds, if none comes.
        while (g_calls.empty() && frames < 120) {
            w.Frame(1.0 / 60.0);
            ++frames;
        }
        EXPECT_EQ(g_calls.empty() ? 0 : frames, c.frames) << c.name;
        // A single frame must not run the call twice.
        EXPECT_LE(g_calls.size(), 1u) << c.name;
    }
}

TEST_F(RoutineTest, DelayedCallsRunInDueOrderAndCanCancelLaterOnes) {
    Ticker* a = MakeTicker("A");
    Ticker* b = MakeTicker("B");
    // Scheduled first but due last, so running calls in the order they were scheduled would fail.
    b->Invoke("Pong", 0.2f);
    a->Invoke("Pong", 0.1f);
    // Has the same due time as A's Pong, so it must run after it, in the order scheduled.
    a->Invoke("Ping", 0.1f);
    // All three fall due in the same frame; A's Ping cancels B's call before its turn.
    a->onPing = [b](Ticker&) { b->CancelInvoke(); };
    // One long frame of 0.25 s passes both 0.1 and 0.2.
    world.Frame(0.25);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Pong", "A.Ping"}));
    EXPECT_FALSE(b->IsInvoking("Pong"));
}

TEST_F(RoutineTest, UnknownDelayedCallIsLogged) {
    Ticker* t = MakeTicker("T");
    t->Invoke("Nope", 0);
    world.Frame(1.0 / 60.0);
    // The unknown name is reported when the call falls due, with the component's type and the
    // method in the message.
    EXPECT_TRUE(Debug::HasLine("[error] Trying to Invoke method: Ticker.Nope couldn't be called."));
}

// ---------------------------------------------------------------- events

class EventTest : public RoutineTest {};

TEST_F(EventTest, RemoveDeletesTheLastEqualEntry) {
    Ticker* a = MakeTicker("A");
    Ticker* b = MakeTicker("B");
    Event<int> e;
    e.Add(a, &Ticker::OnScore);
    e.Add(b, &Ticker::OnScore);
    e.Add(a, &Ticker::OnOther);
    e.Add(a, &Ticker::OnScore);
    // The list is A.score, B.score, A.other, A.score. Removing the last match keeps A's first
    // place in the order, which removing the first match would lose.
    e.Remove(a, &Ticker::OnScore);
    // B is subscribed and OnOther is subscribed, but not as a pair. Both the object and the method
    // must match.
    e.Remove(b, &Ticker::OnOther);  // not subscribed: nothing happens
    e.Raise(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.score1", "B.score1", "A.other1"}));
    g_calls.clear();
    // Removes the remaining A.score entry, which leaves B.score and A.other.
    e.Remove(a, &Ticker::OnScore);
    e.Raise(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B.score2", "A.other2"}));
}

// Listeners that change the list from inside a raise.
class Editor : public Behaviour {
public:
    // Points at an event owned by the test, which must outlive the raise.
    Event<int>* event = nullptr;
    Ticker* victim = nullptr;
    void RemoveVictim(int) {
        g_calls.push_back("remove");
        // Changes the list in the middle of a raise: one entry goes and another joins.
        event->Remove(victim, &Ticker::OnScore);
        event->Add(victim, &Ticker::OnOther);
    }
    void FreeVictim(int) {
        g_calls.push_back("free");
        // Destroys the object at once instead of at a later point in the frame, so it is gone
        // before the raise reaches its entry.
        World::Get().DestroyImmediate(victim->gameObject());
    }
};

TEST_F(EventTest, RaiseCallsASnapshot) {
    Ticker* v = MakeTicker("V");
    Editor* ed = GameObject::Create("E")->AddComponent<Editor>();
    Event<int> e;
    ed->event = &e;
    ed->victim = v;
    // Added ahead of the victim, so the edits happen before the victim's turn comes.
    e.Add(ed, &Editor::RemoveVictim);
    e.Add(v, &Ticker::OnScore);
    e.Raise(1);
    // The list as it was when the raise began: the removed call still runs, the added one waits.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"remove", "V.score1"}));
    g_calls.clear();
    e.Remove(ed, &Editor::RemoveVictim);
    // The editor has been taken out, so this raise shows the edited list alone: V.score is gone
    // and V.other has joined.
    e.Raise(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"V.other2"}));
}

TEST_F(EventTest, CallbacksWhoseObjectIsGoneAreSkipped) {
    Ticker* a = MakeTicker("A");
    Ticker* b = MakeTicker("B");
    Ticker* c = MakeTicker("C");
    Editor* ed = GameObject::Create("E")->AddComponent<Editor>();
    ed->victim = c;
    Event<int> e;
    e.Add(a, &Ticker::OnScore);
    e.Add(b, &Ticker::OnScore);
    e.Add(ed, &Editor::FreeVictim);
    e.Add(c, &Ticker::OnScore);  // freed by the call before it, within the same raise
    // A's object is gone before the raise starts, since the frame carries out the deferred
    // Destroy. C's goes during the raise, so both moments are covered.
    Destroy(a->gameObject());
    world.Frame(1.0 / 60.0);
    e.Raise(7);
    // A is skipped, B is called, the editor frees C, and C is skipped.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B.score7", "free"}));
    // Skipping does not remove: the entries of A and C still count, so all four remain.
    EXPECT_EQ(e.size(), 4u);
}

}  // namespace
