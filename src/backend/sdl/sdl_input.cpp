/*
 * Translates SDL events into calls on the engine's input queues and remembers what is down. Handle
 * converts positions to pixels, updates held_, mouseDown_ or fingers_, and queues the change.
 * ReleaseAll uses that same record to queue an end for everything still down, so each path that
 * queues a press must also record it.
 */
#include "backend/sdl/sdl_input.h"

#include <algorithm>

namespace rr::sdl {
// The ranges are mapped by offset, which needs the engine's letters, digits and function keys to
// be consecutive and in SDL's order. SDLK_c is 2 past SDLK_a, so it becomes Key::A + 2.
Key KeyFromSdl(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    switch (code) {
        // Handled apart from the other keypad digits because SDL places keypad 0 after keypad 9,
        // not before keypad 1.
        case SDLK_KP_0:
            return Key::Digit0;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_INSERT:
            return Key::Insert;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_PAGEUP:
            return Key::PageUp;
        case SDLK_PAGEDOWN:
            return Key::PageDown;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        case SDLK_RCTRL:
            return Key::RightControl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return Key::Minus;
        case SDLK_EQUALS:
            return Key::Equals;
        case SDLK_COMMA:
            return Key::Comma;
        case SDLK_PERIOD:
            return Key::Period;
        case SDLK_SLASH:
            return Key::Slash;
        case SDLK_SEMICOLON:
            return Key::Semicolon;
        case SDLK_QUOTE:
            return Key::Quote;
        case SDLK_LEFTBRACKET:
            return Key::LeftBracket;
        case SDLK_RIGHTBRACKET:
            return Key::RightBracket;
        case SDLK_BACKSLASH:
            return Key::Backslash;
        case SDLK_BACKQUOTE:
            return Key::Backquote;
        default:
            break;
    }
    // Keypad 5 is 4 past keypad 1, giving Digit1 + 4.
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9)
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDLK_KP_1));
    // SDL returns an empty name for a key it does not know, which becomes Key::None.
    const char* name = SDL_GetKeyName(code);
    return name && *name ? Input::KeyFromName(name) : Key::None;
}

int InputMapper::PointerOf(SDL_FingerID finger) const {
    for (const Finger& f : fingers_)
        if (f.finger == finger) return f.id;
    return -1;
}

// A finger that is already down keeps its id. Otherwise the lowest unused id is taken: with 1, 2
// and 3 down, lifting 2 gives the next finger 2 again.
int InputMapper::AssignPointer(SDL_FingerID finger) {
    int id = PointerOf(finger);
    if (id >= 0) return id;
    // Ends by itself: with n fingers down, a free id is found at n + 1 at the latest.
    for (id = 1;; ++id) {
        bool used = std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; });
        if (!used) break;
    }
    // The position is a placeholder until Handle stores the real one.
    fingers_.push_back(Finger{finger, id, Vec2(0)});
    return id;
}

bool InputMapper::Handle(const SDL_Event& e, Vec2 windowSize, Vec2 drawableSize) {
    // The lower bound of 1 avoids dividing by zero when the window has no size.
    const Vec2 toPixels =
        Vec2(drawableSize.x / std::max(1.0f, windowSize.x), drawableSize.y / std::max(1.0f, windowSize.y));
    // SDL counts y from the top, the engine from the bottom. In an 800x600 window with 1600x1200
    // pixels, the mouse at (100, 50) becomes (200, 1100).
    auto mousePoint = [&](int x, int y) {
        return Vec2(static_cast<float>(x) * toPixels.x, drawableSize.y - static_cast<float>(y) * toPixels.y);
    };
    // SDL gives touches as fractions of the window, so they need no window size: (0.25, 0.25) on
    // 1600x1200 pixels becomes (400, 900).
    auto fingerPoint = [&](float x, float y) { return Vec2(x * drawableSize.x, (1.0f - y) * drawableSize.y); };
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) return true;  // held state is the engine's business
            Key k = KeyFromSdl(e.key.keysym.sym);
            // Still true: the event was input, even though the engine has no key for it.
            if (k == Key::None) return true;
            bool down = e.type == SDL_KEYDOWN;
            // Several SDL keys can share one engine key, as Return and keypad Enter do, so held_
            // lists a key at most once.
            auto it = std::find(held_.begin(), held_.end(), k);
            if (down && it == held_.end()) held_.push_back(k);
            if (!down && it != held_.end()) held_.erase(it);
            Input::QueueKey(k, down);
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches also arrive as made-up mouse events; the finger events carry them already.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
            mousePos_ = mousePoint(e.button.x, e.button.y);
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Drops a change that is already known. After ReleaseAll has ended a press, the real
            // button release arrives later and must not queue a second Up.
            if (down == mouseDown_) return true;
            mouseDown_ = down;
            Input::QueuePointer(0, down ? PointerPhase::Down : PointerPhase::Up, mousePos_);
            return true;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            mousePos_ = mousePoint(e.motion.x, e.motion.y);
            // Queued with the button up as well, so the engine also sees a hovering mouse.
            Input::QueuePointer(0, PointerPhase::Move, mousePos_);
            return true;
        case SDL_FINGERDOWN: {
            int id = AssignPointer(e.tfinger.fingerId);
            Vec2 p = fingerPoint(e.tfinger.x, e.tfinger.y);
            // Remembered so that ReleaseAll can end the touch where it was last seen.
            for (Finger& f : fingers_)
                if (f.id == id) f.position = p;
            Input::QueuePointer(id, PointerPhase::Down, p);
            return true;
        }
        case SDL_FINGERMOTION: {
            // A finger not in the list, for example one dropped by ReleaseAll, matches nothing and
            // is ignored until it touches again.
            for (Finger& f : fingers_)
                if (f.finger == e.tfinger.fingerId) {
                    f.position = fingerPoint(e.tfinger.x, e.tfinger.y);
                    Input::QueuePointer(f.id, PointerPhase::Move, f.position);
                }
            return true;
        }
        case SDL_FINGERUP: {
            for (size_t i = 0; i < fingers_.size(); ++i)
                if (fingers_[i].finger == e.tfinger.fingerId) {
                    // Queued before the erase, which destroys the entry holding the id. The loop
                    // then stops, as the erase has shifted the indices.
                    Input::QueuePointer(fingers_[i].id, PointerPhase::Up, fingerPoint(e.tfinger.x, e.tfinger.y));
                    fingers_.erase(fingers_.begin() + static_cast<long>(i));
                    break;
                }
            return true;
        }
        default:
            return false;
    }
}

// Pointers end at their last known positions. The record is empty afterwards, so a second call
// queues nothing.
void InputMapper::ReleaseAll() {
    for (Key k : held_) Input::QueueKey(k, false);
    held_.clear();
    if (mouseDown_) Input::QueuePointer(0, PointerPhase::Up, mousePos_);
    mouseDown_ = false;
    for (const Finger& f : fingers_) Input::QueuePointer(f.id, PointerPhase::Up, f.position);
    fingers_.clear();
}
}  // namespace rr::sdl
