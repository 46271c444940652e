// Input: key edges and held state, pointers by id, the back key, key names, and the frame step
// that applies what the backend queued.
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/backend.h"
#include "engine/reflect/codec.h"
#include "engine/world/world.h"

namespace {
class InputTest : public ::testing::Test {
protected:
    void Frame() { world.RunFrames(1); }
    World world;
};

struct KeyView {
    bool down, held, up;
};
KeyView Read(Key k) { return {Input::GetKeyDown(k), Input::GetKey(k), Input::GetKeyUp(k)}; }
void ExpectKey(Key k, KeyView want, const char* when) {
    KeyView got = Read(k);
    EXPECT_EQ(got.down, want.down) << when << ": down";
    EXPECT_EQ(got.held, want.held) << when << ": held";
    EXPECT_EQ(got.up, want.up) << when << ": up";
}

TEST_F(InputTest, KeyEdgesLastOneFrameAndHeldStateFollowsPressAndRelease) {
    Input::QueueKey(Key::W, true);
    ExpectKey(Key::W, {false, false, false}, "queued, not applied before the frame");
    Frame();
    ExpectKey(Key::W, {true, true, false}, "pressed");
    EXPECT_TRUE(Input::anyKeyDown());
    Input::QueueKey(Key::W, true);  // the system's auto-repeat while held
    Frame();
    ExpectKey(Key::W, {false, true, false}, "auto-repeat is not a new press");
    EXPECT_FALSE(Input::anyKeyDown());
    Frame();
    ExpectKey(Key::W, {false, true, false}, "still held");
    Input::QueueKey(Key::W, false);
    Frame();
    ExpectKey(Key::W, {false, false, true}, "released");
    Frame();
    ExpectKey(Key::W, {false, false, false}, "after release");

    // A tap inside one frame shows both edges and ends up not held.
    Input::QueueKey(Key::Space, true);
    Input::QueueKey(Key::Space, false);
    Frame();
    ExpectKey(Key::Space, {true, false, true}, "tap");
    // Release and new press in one frame: both edges, held again.
    Input::QueueKey(Key::Space, true);
    Frame();
    Input::QueueKey(Key::Space, false);
    Input::QueueKey(Key::Space, true);
    Frame();
    ExpectKey(Key::Space, {true, true, true}, "release and press again");
    // A release of a key that was never down is no edge; other keys are untouched.
    Input::QueueKey(Key::A, false);
    Frame();
    ExpectKey(Key::A, {false, false, false}, "stray release");
    ExpectKey(Key::Space, {false, true, false}, "other key still held");
}

TEST_F(InputTest, BackKeyIsEscape) {
    Input::QueueKey(Key::Escape, true);
    Frame();
    EXPECT_TRUE(Input::GetBackKeyDown());
    Frame();
    EXPECT_FALSE(Input::GetBackKeyDown());
    EXPECT_EQ(Input::KeyFromName("Back"), Key::Escape);
}

TEST_F(InputTest, PointersAreTrackedByIdWithPerFrameDeltas) {
    Input::QueuePointer(0, PointerPhase::Down, Vec2(100, 100));
    Input::QueuePointer(7, PointerPhase::Down, Vec2(500, 300));
    Frame();
    ASSERT_EQ(Input::pointers().size(), 2u);
    EXPECT_EQ(Input::pointers()[0].id, 0);  // in the order they went down
    EXPECT_EQ(Input::pointers()[1].id, 7);
    ASSERT_NE(Input::GetPointer(7), nullptr);
    EXPECT_TRUE(Input::GetPointer(7)->pressedThisFrame);
    EXPECT_EQ(Input::GetPointer(7)->delta, Vec2(0, 0));

    // Two moves in one frame add up; the other pointer stays where it was.
    Input::QueuePointer(7, PointerPhase::Move, Vec2(510, 300));
    Input::QueuePointer(7, PointerPhase::Move, Vec2(530, 290));
    Frame();
    const Pointer* p7 = Input::GetPointer(7);
    ASSERT_NE(p7, nullptr);
    EXPECT_FALSE(p7->pressedThisFrame);
    EXPECT_EQ(p7->position, Vec2(530, 290));
    EXPECT_EQ(p7->delta, Vec2(30, -10));
    EXPECT_EQ(Input::GetPointer(0)->delta, Vec2(0, 0));
    EXPECT_EQ(Input::mousePosition, Vec2(530, 290));
    EXPECT_EQ(Input::pointerEvents().size(), 2u);

    Frame();
    EXPECT_EQ(Input::GetPointer(7)->delta, Vec2(0, 0)) << "delta is per frame";
    EXPECT_TRUE(Input::pointerEvents().empty());

    // Release: seen for one frame, then gone; the other pointer is still down.
    Input::QueuePointer(0, PointerPhase::Up, Vec2(90, 100));
    Frame();
    const Pointer* p0 = Input::GetPointer(0);
    ASSERT_NE(p0, nullptr);
    EXPECT_FALSE(p0->pressed);
    EXPECT_TRUE(p0->releasedThisFrame);
    EXPECT_EQ(p0->delta, Vec2(-10, 0));
    Frame();
    EXPECT_EQ(Input::GetPointer(0), nullptr);
    ASSERT_EQ(Input::pointers().size(), 1u);
    EXPECT_EQ(Input::pointers()[0].id, 7);

    // Hovering (moves with nothing pressed) only moves the mouse position.
    Input::QueuePointer(0, PointerPhase::Move, Vec2(40, 50));
    Frame();
    EXPECT_EQ(Input::GetPointer(0), nullptr);
    EXPECT_EQ(Input::mousePosition, Vec2(40, 50));

    // A finger lifted and put down again in one frame: the new press is the one that counts.
    Input::QueuePointer(7, PointerPhase::Up, Vec2(530, 290));
    Input::QueuePointer(7, PointerPhase::Down, Vec2(10, 20));
    Frame();
    ASSERT_NE(Input::GetPointer(7), nullptr);
    EXPECT_TRUE(Input::GetPointer(7)->pressed);
    EXPECT_EQ(Input::GetPointer(7)->position, Vec2(10, 20));
}

TEST_F(InputTest, KeyNamesReadAsSceneDataAndScriptsWriteThem) {
    struct Case {
        const char* name;
        Key key;
    };
    const Case cases[] = {
        {"W", Key::W},         {"w", Key::W},           {"Up", Key::Up},      {"DOWN", Key::Down},
        {"Space", Key::Space}, {"Escape", Key::Escape}, {"Esc", Key::Escape}, {"Enter", Key::Return},
        {"0", Key::Digit0},    {"Alpha7", Key::Digit7}, {"F12", Key::F12},    {"LeftArrow", Key::Left},
        {"", Key::None},       {"Foo", Key::None},      {"F13", Key::None},   {"Alpha", Key::None},
    };
    for (const Case& c : cases) EXPECT_EQ(Input::KeyFromName(c.name), c.key) << "'" << c.name << "'";
    // Every key's own name reads back as that key.
    for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
        Key k = static_cast<Key>(i);
        EXPECT_EQ(Input::KeyFromName(Input::KeyName(k)), k) << Input::KeyName(k);
    }

    // The scene-data codec uses the same names and rejects unknown ones with the value's place.
    rr::LoadContext ctx;
    ctx.file = "keys.json";
    Key k = Key::None;
    rr::ReadValue(rr::json("up"), k, ctx);
    EXPECT_EQ(k, Key::Up);
    EXPECT_EQ(rr::WriteValue(Key::Up), rr::json("Up"));
    {
        rr::LoadContext::Scope s(ctx, "key");
        rr::ReadValue(rr::json("Warp"), k, ctx);
        rr::ReadValue(rr::json(3), k, ctx);
    }
    ASSERT_EQ(ctx.errors.size(), 2u);
    EXPECT_EQ(ctx.errors[0], "keys.json: /key: unknown key 'Warp'");
    EXPECT_EQ(ctx.errors[1], "keys.json: /key: expected a key name, found an integer");
    EXPECT_EQ(k, Key::Up) << "a bad value leaves the field alone";
}

// The backend queues input at step 3; behaviours see it in Update of the same frame.
class QueueingBackend : public Backend {
public:
    std::function<void()> poll;
    void PollInput() override {
        if (poll) poll();
        poll = nullptr;
    }
    void Render() override {}
};

class KeyWatcher : public Behaviour {
public:
    int pressesSeen = 0;
    bool heldInUpdate = false;
    void Update() override {
        if (Input::GetKeyDown(Key::P)) ++pressesSeen;
        heldInUpdate = Input::GetKey(Key::P);
    }
};

TEST_F(InputTest, WhatTheBackendQueuesIsSeenInTheSameFrame) {
    QueueingBackend backend;
    world.SetBackend(&backend);
    auto* w = GameObject::Create("Watcher")->AddComponent<KeyWatcher>();
    Frame();  // Start runs
    backend.poll = [] { Input::QueueKey(Key::P, true); };
    Frame();
    EXPECT_EQ(w->pressesSeen, 1);
    EXPECT_TRUE(w->heldInUpdate);
    Frame();
    EXPECT_EQ(w->pressesSeen, 1);
    EXPECT_TRUE(w->heldInUpdate);
    backend.poll = [] { Input::QueueKey(Key::P, false); };
    Frame();
    EXPECT_FALSE(w->heldInUpdate);
    world.SetBackend(nullptr);
}

TEST_F(InputTest, ANewWorldForgetsEverything) {
    Input::QueueKey(Key::W, true);
    Input::QueuePointer(3, PointerPhase::Down, Vec2(1, 1));
    Frame();
    Input::screenSize = Vec2(800, 600);
    Input::QueueKey(Key::A, true);  // queued but never applied
    Input::Reset();
    Frame();
    EXPECT_FALSE(Input::GetKey(Key::W));
    EXPECT_FALSE(Input::GetKeyDown(Key::A));
    EXPECT_TRUE(Input::pointers().empty());
    EXPECT_EQ(Input::screenSize, Vec2(1920, 1080));
}
}  // namespace
