/*
 * Turns a source's settings into voices for AudioMixer. Play and PlayOneShot each fill an
 * AudioVoice and hand it over, but only Play keeps the returned id in voice_, so Stop, time and
 * the destructor act on the clip's own voice. Both kinds carry the source's handle, which
 * isPlaying asks about.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/reflect/reflect.h"

RR_REFLECT(AudioSource) {
    rr::Type<AudioSource>("AudioSource")
        .base<Behaviour>()
        .field("clip", &AudioSource::clip)
        .property("volume", &AudioSource::volume, &AudioSource::SetVolume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .field("pitch", &AudioSource::pitch)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .method("Play", &AudioSource::Play)
        .method("Stop", &AudioSource::Stop)
        .method("PlayOneShot", &AudioSource::PlayClipOnce);
}

AudioSource::~AudioSource() { AudioMixer::Stop(voice_); }

void AudioSource::SetVolume(float v) { volume_ = rr::Clamp01(v); }

void AudioSource::OnEnable() {
    // Play does nothing unless the source is already live, so that state must be set before this
    // hook runs.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("AudioSource on '" + gameObject()->name + "' is not live; nothing played");
        return;
    }
    // Stopping comes before the clip check, so Play with no clip still ends the earlier sound and
    // leaves no old id behind.
    AudioMixer::Stop(voice_);
    voice_ = 0;
    if (!clip) return;
    AudioVoice v;
    v.clip = clip;
    v.volume = volume_;
    v.pitch = pitch;
    v.loop = loop;
    v.muted = mute;
    v.spatialBlend = spatialBlend;
    v.position = transform()->position();
    v.source = handle();
    voice_ = AudioMixer::Play(std::move(v));
}

void AudioSource::Stop() {
    AudioMixer::Stop(voice_);
    voice_ = 0;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> sound, float volumeScale) {
    if (!sound) return;
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("AudioSource on '" + gameObject()->name + "' is not live; nothing played");
        return;
    }
    AudioVoice v;
    v.clip = std::move(sound);
    v.volumeScale = std::max(0.0f, volumeScale);
    // With volume_ 0.5, a scale of 3 gives 1.5, clamped to 1; a negative scale has already become
    // 0.
    v.volume = rr::Clamp01(volume_ * v.volumeScale);
    v.pitch = pitch;
    v.oneShot = true;
    v.muted = mute;
    v.spatialBlend = spatialBlend;
    v.position = transform()->position();
    v.source = handle();
    // The returned id is dropped, so Stop cannot reach this voice and one-shots may overlap.
    AudioMixer::Play(std::move(v));
}

bool AudioSource::isPlaying() const { return AudioMixer::IsSourcePlaying(handle()); }

double AudioSource::time() const {
    const AudioVoice* v = AudioMixer::Find(voice_);
    return v ? v->time : 0;
}
