#pragma once
// A revive offer serves the level's run: while the offer is up the engine hum is silenced, and a
// rewarded video watched to the end for it puts the train back at its start. The run sits above
// the ads, so the ads reach it only through what the level fills in here when the game starts.
class AudioSource;

/// The level run a revive offer serves, as the ads see it.
struct ReviveTarget {
    /// The level's lookup of the driven train's engine sound (nullptr when there is none).
    static inline AudioSource* (*engineSound)() = nullptr;
    /// The level's revive: the train back at its start, at rest, and the run reopened.
    static inline void (*revive)() = nullptr;

    /// The engine sound of the train being driven, or nullptr when there is none.
    static AudioSource* EngineSound() { return engineSound ? engineSound() : nullptr; }
    /// Revives the run; does nothing while no level is there to revive.
    static void Revive() {
        if (revive) revive();
    }
};
