#pragma once
// Trigger volumes and line casts. (Filled in by the physics module.)

/// The physics world of the current scene.
class Physics {
public:
    /// Forgets every collider (a new world).
    static void Reset();
    /// One physics step: find overlaps and deliver trigger enter/stay/exit.
    static void Step();
};
