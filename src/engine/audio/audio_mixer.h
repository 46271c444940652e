#pragma once
// The sounds playing now, kept by the engine: a backend mixes this list and headless runs just
// advance it. A voice outlives the source that started it when it is a one-shot, so a coin's
// pick-up sound plays to its end even though the coin is destroyed at once.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

class AudioClip;

/// One sound being played.
struct AudioVoice {
    uint64_t id = 0;                  ///< unique, so a backend can match its channels to voices
    std::shared_ptr<AudioClip> clip;  ///< what is played
    float volume = 1;                 ///< 0–1: the source's volume times the one-shot scale
    float volumeScale = 1;            ///< a one-shot's own scale of its source's volume
    float pitch = 1;                  ///< playback speed (1 normal)
    bool loop = false;                ///< starts over at the end instead of finishing
    bool oneShot = false;             ///< fire and forget: lives on when its source goes
    bool muted = false;               ///< plays silently
    float spatialBlend = 0;           ///< 0 flat (2D) to 1 fully positional (3D)
    Vec3 position{0, 0, 0};           ///< where its source was last seen, world space
    double time = 0;                  ///< seconds into the clip
    Handle source;                    ///< the AudioSource that started it (reads empty once gone)

    /// Seconds of real time until it ends (infinite for a loop).
    double timeLeft() const;
};

/// The engine's list of playing voices.
class AudioMixer {
public:
    static inline float masterVolume = 1;  ///< scales everything (the sound switch in settings)
    static inline bool paused = false;     ///< holds every voice where it is

    /// Starts a voice; returns its id (0 when there is nothing to play).
    static uint64_t Play(AudioVoice voice);
    /// Ends a voice at once.
    static void Stop(uint64_t id);
    /// Ends every voice that a source started, one-shots too when `oneShots` is set.
    static void StopSource(Handle source, bool oneShots);
    /// The voice with this id, or null once it has ended.
    static const AudioVoice* Find(uint64_t id);
    /// True while some voice of this source plays.
    static bool IsSourcePlaying(Handle source);
    /// The voices playing now, oldest first.
    static const std::vector<AudioVoice>& voices();
    /// Moves every voice on by `seconds` of real time, follows the sources, drops voices that ended.
    /// The world calls it once per frame; audio is not slowed by the time scale.
    static void Advance(double seconds);
    /// Ends every voice and puts the volume back (a new world).
    static void Reset();
};
