#pragma once
// SDL's keyboard, mouse and touch events as the engine's input. The mouse is pointer 0; each finger
// gets the lowest free pointer id from 1 up while it touches, so a held brake and a dragged
// throttle can be two fingers at once. Positions become screen pixels from the bottom left of the
// drawable area (which differs from window units on high-density screens).
#include <SDL.h>

#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace rr::sdl {
/// The engine key for an SDL key: its code first (so letters follow the keyboard layout), then
/// SDL's name for it; Key::None when the game has no such key. The phone back key is Escape.
Key KeyFromSdl(SDL_Keycode code);

/// Feeds SDL input events into the engine's input queues.
class InputMapper {
public:
    /// Queues what an event means for the game; false for events that are not input.
    /// `windowSize` is in window units, `drawableSize` in pixels.
    bool Handle(const SDL_Event& e, Vec2 windowSize, Vec2 drawableSize);
    /// Lets go of every held key and pointer (the window lost focus, so no key stays stuck down).
    void ReleaseAll();
    /// Pointer id of a finger that is down, or -1.
    int PointerOf(SDL_FingerID finger) const;
    /// Number of fingers down.
    size_t fingersDown() const { return fingers_.size(); }

private:
    struct Finger {
        SDL_FingerID finger;
        int id;
        Vec2 position;
    };
    int AssignPointer(SDL_FingerID finger);
    std::vector<Finger> fingers_;
    std::vector<Key> held_;
    bool mouseDown_ = false;
    Vec2 mousePos_{0, 0};
};
}  // namespace rr::sdl
