#pragma once
// Keys, pointers and the back key. Backends and the automation script runner queue raw events;
// at step 3 of each frame BeginFrame applies them in order, so held state, this frame's edges and
// pointer deltas are the same for every reader of the frame. Escape is the back key: a phone's back
// button is queued as Escape.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/reflect/codec.h"

// clang-format off
/// A keyboard key. Scene data and scripts name keys by KeyName ("W", "Up", "Space", "F1", "0").
enum class Key : int {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Up, Down, Left, Right,
    Space, Escape, Return, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Minus, Equals, Comma, Period, Slash, Semicolon, Quote, LeftBracket, RightBracket, Backslash, Backquote,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
// clang-format on

/// What a pointer did: pressed, moved (pressed or hovering), released.
enum class PointerPhase { Down, Move, Up };

/// A pointer (mouse button or finger) that is down, or was released this frame.
struct Pointer {
    int id = 0;                      ///< 0 is the mouse; touches use their own ids
    Vec2 position{0, 0};             ///< screen pixels, origin bottom-left
    Vec2 delta{0, 0};                ///< movement this frame, screen pixels
    bool pressed = true;             ///< false once released (it leaves the list next frame)
    bool pressedThisFrame = false;   ///< went down this frame
    bool releasedThisFrame = false;  ///< went up this frame
};

/// One raw pointer event of this frame, in the order it arrived.
struct PointerEvent {
    int id = 0;
    PointerPhase phase = PointerPhase::Move;
    Vec2 position{0, 0};  ///< screen pixels, origin bottom-left
};

/// Input state of the current frame.
class Input {
public:
    /// Size of the screen in pixels. Backends set it (every poll is fine); Reset puts back the
    /// headless default of 1920×1080.
    static inline Vec2 screenSize{1920, 1080};
    /// Where the last pointer event happened (screen pixels, origin bottom-left).
    static inline Vec2 mousePosition{0, 0};

    /// Forgets all state and queued events (a new world).
    static void Reset();
    /// Step 3 of a frame: applies queued events to key and pointer state.
    static void BeginFrame();

    /// Queues a key press or release for the next BeginFrame.
    static void QueueKey(Key key, bool down);
    /// Queues a pointer event (screen pixels, origin bottom-left) for the next BeginFrame.
    static void QueuePointer(int id, PointerPhase phase, Vec2 screenPos);

    /// True while the key is held.
    static bool GetKey(Key key);
    /// True in the frame the key went down.
    static bool GetKeyDown(Key key);
    /// True in the frame the key went up.
    static bool GetKeyUp(Key key);
    /// True when some key went down this frame.
    static bool anyKeyDown();
    /// True in the frame the back key (Escape, or a phone's back button) went down.
    static bool GetBackKeyDown() { return GetKeyDown(Key::Escape); }

    /// Pointers that are down or were released this frame, in the order they went down.
    static const std::vector<Pointer>& pointers() { return pointers_; }
    /// The pointer with this id, or nullptr when it is neither down nor just released.
    static const Pointer* GetPointer(int id);
    /// This frame's raw pointer events in arrival order (the UI dispatches these).
    static const std::vector<PointerEvent>& pointerEvents() { return frameEvents_; }

    /// The key with this name (case-insensitive; "Enter", "Esc" and "Back" are understood too),
    /// or Key::None.
    static Key KeyFromName(const std::string& name);
    /// The name of a key as scene data and scripts write it ("W", "Up", "0", "F12").
    static const char* KeyName(Key key);

private:
    struct Queued {
        bool isKey;
        Key key;
        bool down;
        PointerEvent pointer;
    };
    static inline std::vector<Queued> queue_;
    static inline std::vector<Pointer> pointers_;
    static inline std::vector<PointerEvent> frameEvents_;
};

namespace rr {
/// Keys in scene data are names as KeyFromName reads them ("W", "Up", "Space", "Escape").
template <>
struct Codec<Key> {
    static void Read(const json& j, Key& v, LoadContext& ctx);
    static json Write(Key v);
};
}  // namespace rr
