#pragma once
// Everything that outlives a world: the registered statics, the engine's subsystems, the platform
// services and the game's process-wide lists. A new process starts with all of it fresh; tests
// and in-process runs get the same fresh start from ResetCarriedState.
namespace rr {
/// Puts back what a new process starts with: the layers above the engine first (their own parts,
/// added with AddCarriedStateReset), then the scene manager, prefs (in memory, nothing written),
/// assets, the assets folder and the track-placement hook, physics, the UI system, input, the
/// audio mixer, quality and render settings, the clocks, the quit request, the random sequence and
/// the debug log; last, every registered static goes back to its start value. Call it between
/// worlds, before one is made or once it is gone: a world that still holds objects keeps them,
/// but physics, the UI and the mixer no longer know them.
void ResetCarriedState();

/// Layers above the engine, in the order their parts of the reset run (highest first).
enum class ResetLayer { Platform = 1, Game = 2 };
/// Adds a layer's part of ResetCarriedState (from a registrar in that layer's own source).
void AddCarriedStateReset(ResetLayer layer, void (*reset)());
}  // namespace rr
