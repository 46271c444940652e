/*
 * Keeps one shared list of playing voices and moves it along in time without producing any sound
 * itself. Play appends a voice, and Advance copies settings from live sources, adds the elapsed
 * time, removes finished voices and wraps loops, in that order. Voices refer to their source by
 * handle, resolved anew on each Advance, so a destroyed source is noticed there.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/transform.h"

namespace {
std::vector<AudioVoice>& list() {
    static std::vector<AudioVoice> v;
    return v;
}
uint64_t g_nextVoice = 0;

AudioSource* SourceOf(const AudioVoice& v) { return dynamic_cast<AudioSource*>(Object::Resolve(v.source)); }
}  // namespace

double AudioVoice::timeLeft() const {
    if (loop) return std::numeric_limits<double>::infinity();
    double len = clip ? clip->length() : 0;
    // The floor avoids dividing by zero at pitch 0. A 3-second clip at time 1 with pitch 2 has 1
    // second left.
    double rate = std::max(1e-6f, pitch);
    return std::max(0.0, (len - time) / rate);
}

uint64_t AudioMixer::Play(AudioVoice voice) {
    if (!voice.clip || voice.clip->length() <= 0) return 0;
    // Counting starts at 1, which leaves 0 free to mean that nothing was started.
    voice.id = ++g_nextVoice;
    voice.time = 0;
    list().push_back(std::move(voice));
    return list().back().id;
}

void AudioMixer::Stop(uint64_t id) {
    auto& v = list();
    v.erase(std::remove_if(v.begin(), v.end(), [id](const AudioVoice& x) { return x.id == id; }), v.end());
}

void AudioMixer::StopSource(Handle source, bool oneShots) {
    auto& v = list();
    v.erase(std::remove_if(v.begin(), v.end(),
                           [&](const AudioVoice& x) { return x.source == source && (oneShots || !x.oneShot); }),
            v.end());
}

// The pointer goes into the vector, so use it before the next Play, Stop or Advance, which may
// move or erase voices.
const AudioVoice* AudioMixer::Find(uint64_t id) {
    for (auto& x : list())
        if (x.id == id) return &x;
    return nullptr;
}

bool AudioMixer::IsSourcePlaying(Handle source) {
    for (auto& x : list())
        if (x.source == source) return true;
    return false;
}

const std::vector<AudioVoice>& AudioMixer::voices() { return list(); }

void AudioMixer::Advance(double seconds) {
    auto& v = list();
    for (auto& x : v) {
        if (AudioSource* s = SourceOf(x)) {
            // A live source still steers its voices: moving trains carry their sound along.
            x.position = s->transform()->position();
            x.volume = rr::Clamp01(s->volume() * x.volumeScale);
            x.muted = s->mute;
            x.spatialBlend = s->spatialBlend;
            // A one-shot keeps the pitch and loop setting it was started with.
            if (!x.oneShot) {
                x.pitch = s->pitch;
                x.loop = s->loop;
            }
        }
        // Pausing stops only the clock; voices still follow their sources and are still dropped
        // below when a source is gone.
        if (paused || seconds <= 0) continue;
        x.time += seconds * std::max(0.0f, x.pitch);
    }
    v.erase(std::remove_if(v.begin(), v.end(),
                           [](const AudioVoice& x) {
                               if (!x.oneShot && !Object::Resolve(x.source)) return true;  // its source is gone
                               double len = x.clip ? x.clip->length() : 0;
                               return len <= 0 || (!x.loop && x.time >= len);
                           }),
            v.end());
    // Runs after the removal, which leaves only voices with a clip of positive length. The
    // remainder keeps the overshoot: a 2-second loop at 5.3 continues at 1.3.
    for (auto& x : v)
        if (x.loop && x.time >= x.clip->length()) x.time = std::fmod(x.time, x.clip->length());
}

// The id counter is not reset, so an id kept from before cannot match a new voice.
void AudioMixer::Reset() {
    list().clear();
    masterVolume = 1;
    paused = false;
}
