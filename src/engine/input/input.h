#pragma once
// Keys, pointers and the back key. (Filled in by the input module.)

/// Input state of the current frame.
class Input {
public:
    /// Forgets all state (a new world).
    static void Reset();
    /// Step 3 of a frame: applies queued events to key and pointer state.
    static void BeginFrame();
};
