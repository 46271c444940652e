#pragma once
// Pointer-event dispatch to UI elements. (Filled in by the UI module.)

/// The user-interface event system.
class UiSystem {
public:
    /// Forgets all state (a new world).
    static void Reset();
    /// Step 3 of a frame: sends this frame's pointer events to the topmost hit elements.
    static void Dispatch();
};
