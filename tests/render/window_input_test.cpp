// Input through the window backend: SDL events pushed into SDL's queue come out as the engine's
// keys and pointers (mouse and fingers), press buttons and drag sliders, and the window's own
// events (resize, focus, close) do what they should.
#ifdef RR_HAVE_WINDOW
#include <gtest/gtest.h>

#include "backend/sdl/sdl_input.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"
#include "window_fixture.h"

namespace rendertest {
namespace {
using rr::sdl::KeyFromSdl;

// Several keycodes may share one engine key, as the keypad's 5 does with Digit5, the keypad's
// Enter with Return and the back key with Escape. The last two rows hold the other half of the
// rule: a keycode the engine has no key for must come out as Key::None and not as some
// neighbouring key.
TEST(SdlKeys, MapToTheEngineKeys) {
    struct Case {
        SDL_Keycode code;
        Key key;
    };
    const Case cases[] = {
        {SDLK_a, Key::A},
        {SDLK_w, Key::W},
        {SDLK_z, Key::Z},
        {SDLK_0, Key::Digit0},
        {SDLK_9, Key::Digit9},
        {SDLK_KP_5, Key::Digit5},
        {SDLK_UP, Key::Up},
        {SDLK_LEFT, Key::Left},
        {SDLK_SPACE, Key::Space},
        {SDLK_ESCAPE, Key::Escape},
        {SDLK_AC_BACK, Key::Escape},
        {SDLK_RETURN, Key::Return},
        {SDLK_KP_ENTER, Key::Return},
        {SDLK_F1, Key::F1},
        {SDLK_F12, Key::F12},
        {SDLK_LSHIFT, Key::LeftShift},
        {SDLK_RCTRL, Key::RightControl},
        {SDLK_COMMA, Key::Comma},
        {SDLK_BACKQUOTE, Key::Backquote},
        {SDLK_CAPSLOCK, Key::None},
        {SDLK_F13, Key::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyFromSdl(c.code), c.key) << SDL_GetKeyName(c.code) << " -> " << Input::KeyName(c.key);
}

class WindowInput : public WindowTest {
protected:
    // The base SetUp goes first because it makes the world the canvas is created in. A test may
    // call Open afterwards and keep using canvas: Open replaces the backend, while the world and
    // its objects stay.
    void SetUp() override {
        WindowTest::SetUp();
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // Both anchors sit at the same point, so sizeDelta alone gives the element its size. Without a
    // parent the element goes directly under the canvas.
    GameObject* Element(Vec2 anchor, Vec2 size, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create("Element", (parent ? parent : canvas)->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetAnchors(anchor, anchor);
        rt->sizeDelta = size;
        go->AddComponent<Image>();
        return go;
    }
    // SDL gives touch positions as fractions of the window with y running down, so the screen
    // point is divided by the picture's size and y is flipped. At 640×360 the point (96, 108)
    // becomes (0.15, 0.7). The window must be open, since width() and height() are 0 without one.
    void Finger(Uint32 type, SDL_FingerID id, Vec2 screen) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = screen.x / static_cast<float>(width());
        e.tfinger.y = 1.0f - screen.y / static_cast<float>(height());
        e.tfinger.pressure = 1;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // The event only joins SDL's queue, so a test sees its effect after the next Frame(). A failed
    // ASSERT here marks the test as failed but returns from this helper alone; the calling test
    // runs on.
    void KeyEvent(Uint32 type, SDL_Keycode code) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = code;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
        e.key.windowID = SDL_GetWindowID(backend->window());
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static Vec2 Centre(const GameObject* go) { return RectTransform::ScreenRectOf(go).center(); }

    GameObject* canvas = nullptr;
};

TEST_F(WindowInput, AMouseClickAtAButtonPressesIt) {
    Open(640, 360);
    GameObject* go = Element(Vec2(0.75f, 0.25f), Vec2(300, 150));
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    button->AddListener([&] { ++clicks; });
    Frame();
    Vec2 at = Centre(go);
    // Press and release go into separate frames so that the state in between can be checked: the
    // button is held, yet its listener has not run.
    Mouse(SDL_MOUSEBUTTONDOWN, at);
    Frame();
    EXPECT_TRUE(button->pressed());
    EXPECT_EQ(clicks, 0);
    const Pointer* p = Input::GetPointer(0);
    ASSERT_NE(p, nullptr) << "the mouse is pointer 0";
    // Mouse() cuts the point to whole pixels and counts y from the top row, so screen y 90 in a
    // 360-pixel window is sent as 269. The one-pixel tolerance covers that rounding.
    EXPECT_NEAR(p->position.x, at.x, 1.0f);
    EXPECT_NEAR(p->position.y, at.y, 1.0f) << "window y runs down, screen y up";
    Mouse(SDL_MOUSEBUTTONUP, at);
    Frame();
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(clicks, 1);
    // A click beside the button does nothing.
    Vec2 beside = RectTransform::ScreenRectOf(go).min - Vec2(10, 10);
    Mouse(SDL_MOUSEBUTTONDOWN, beside);
    Frame();
    Mouse(SDL_MOUSEBUTTONUP, beside);
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(WindowInput, TwoFingersHoldTheBrakeAndDragTheThrottleAtOnce) {
    Open(640, 360);
    GameObject* brake = Element(Vec2(0.15f, 0.3f), Vec2(300, 300));
    auto* trigger = brake->AddComponent<EventTrigger>();
    int downs = 0, ups = 0;
    trigger->onPointerDown.Add([&] { ++downs; });
    trigger->onPointerUp.Add([&] { ++ups; });
    GameObject* bar = Element(Vec2(0.65f, 0.3f), Vec2(800, 80));
    GameObject* area = GameObject::Create("Handle Slide Area", bar->transform());
    // The area is stretched over the whole bar with nothing added, so a fraction of the bar's
    // width can stand for the slider value the test expects.
    area->AddComponent<RectTransform>()->SetAnchors(Vec2(0), Vec2(1));
    area->GetComponent<RectTransform>()->sizeDelta = Vec2(0);
    GameObject* handle = Element(Vec2(0), Vec2(40, 80), area);
    auto* slider = bar->AddComponent<Slider>();
    slider->handleRect = handle->GetComponent<RectTransform>();
    Frame();

    Rect track = RectTransform::ScreenRectOf(bar);
    // The ids 501 and 502 are SDL's own finger ids. The engine hands out small pointer ids
    // instead, 1 and 2 here, as 0 belongs to the mouse.
    Finger(SDL_FINGERDOWN, 501, Centre(brake));
    Finger(SDL_FINGERDOWN, 502, Vec2(track.min.x + track.width() * 0.1f, track.center().y));
    Frame();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(Input::pointers().size(), 2u);
    ASSERT_NE(Input::GetPointer(1), nullptr);
    ASSERT_NE(Input::GetPointer(2), nullptr) << "each finger is its own pointer";
    EXPECT_NEAR(slider->value(), 0.1f, 0.05f);
    // Only finger 502 sends motion. The brake's finger sends nothing during these frames and must
    // still count as held.
    for (float f : {0.3f, 0.6f, 0.9f}) {
        Finger(SDL_FINGERMOTION, 502, Vec2(track.min.x + track.width() * f, track.center().y));
        Frame();
    }
    EXPECT_NEAR(slider->value(), 0.9f, 0.05f) << "the throttle follows the second finger";
    EXPECT_EQ(ups, 0) << "while the first finger still holds the brake";
    Finger(SDL_FINGERUP, 501, Centre(brake));
    Frame();
    EXPECT_EQ(ups, 1);
    // The freed id goes to the next finger; the dragging finger keeps its own.
    Finger(SDL_FINGERDOWN, 503, Centre(brake));
    Frame();
    EXPECT_EQ(downs, 2);
    ASSERT_NE(Input::GetPointer(1), nullptr);
    // Lifting the throttle finger must not reach the brake's trigger, so the count of ups rises by
    // one, from 1 to 2, although two fingers leave in this frame.
    Finger(SDL_FINGERUP, 502, track.center());
    Finger(SDL_FINGERUP, 503, Centre(brake));
    Frame();
    EXPECT_EQ(ups, 2);
}

TEST_F(WindowInput, KeysArriveAsTheEngineKeysAndFocusLossLetsGo) {
    KeyEvent(SDL_KEYDOWN, SDLK_w);
    KeyEvent(SDL_KEYDOWN, SDLK_SPACE);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::W));
    EXPECT_TRUE(Input::GetKey(Key::Space));
    KeyEvent(SDL_KEYUP, SDLK_w);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(Key::W));
    EXPECT_TRUE(Input::GetKey(Key::Space)) << "still held";
    // No key-up for Space is queued, so its release can only come from the focus event.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    focus.window.windowID = SDL_GetWindowID(backend->window());
    SDL_PushEvent(&focus);
    Frame();
    EXPECT_FALSE(Input::GetKey(Key::Space)) << "no key stays stuck down when the window loses focus";
    KeyEvent(SDL_KEYDOWN, SDLK_AC_BACK);
    Frame();
    EXPECT_TRUE(Input::GetBackKeyDown());
}

TEST_F(WindowInput, TheScreenSizeFollowsTheWindow) {
    Frame();
    EXPECT_EQ(Input::screenSize, Vec2(320, 180));
    // This resizes the window already open, where Open would build a new backend. The new size is
    // checked after a frame, once the resize has been taken in.
    backend->SetWindowSize(480, 270);
    Frame();
    EXPECT_EQ(Input::screenSize, Vec2(480, 270));
    EXPECT_EQ(width(), 480);
    EXPECT_EQ(height(), 270);
}

TEST_F(WindowInput, ClosingTheWindowAsksToQuit) {
    // A frame without the quit event comes first, so the flag seen later is known to come from the
    // event. The backend outlives the request and can still be asked about it.
    Frame();
    EXPECT_FALSE(backend->QuitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Frame();
    EXPECT_TRUE(backend->QuitRequested());
}
}  // namespace
}  // namespace rendertest
#endif  // RR_HAVE_WINDOW
