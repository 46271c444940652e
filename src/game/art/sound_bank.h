#pragma once
// The game's sounds, synthesised in code so no audio file is needed: the engine's diesel hum and
// the rain are seamless loops; the horn, the coin chime, the camera chime and the crash play once. The UI click is
// the engine's own built-in "clip:click".
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace art {
/// Sample rate of the generated sounds.
constexpr int kSoundRate = 22050;

/// A diesel engine idling: 2 s that loop without a seam.
AudioClip MakeEngineHum();
/// A two-tone air horn, 1.2 s.
AudioClip MakeHorn();
/// A bright two-note chime for a picked-up coin, 0.5 s.
AudioClip MakeCoinChime();
/// A soft bell for the camera view's junction cue, 0.6 s.
AudioClip MakeChime();
/// A crash: a heavy thump, grinding noise and metal clangs, 1.6 s.
AudioClip MakeCrash();
/// Gentle rain: 4 s of soft hiss with scattered drops that loop without a seam.
AudioClip MakeRain();

/// The generated sound names and whether each is meant to loop.
struct SoundInfo {
    std::string name;  ///< "clip:NAME" without the prefix
    bool loops;        ///< made to repeat seamlessly
};
/// Every sound of the bank.
std::vector<SoundInfo> SoundNames();
}  // namespace art
