#pragma once
// A sound emitter on an object: plays its clip (looping or once) and fires one-shots. Its own clip
// stops when the source is disabled, deactivated or destroyed; one-shots play to their end.
#include <cstdint>
#include <memory>

#include "engine/core/component.h"

class AudioClip;

/// Plays sounds at its object.
class AudioSource : public Behaviour {
public:
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;  ///< the source's own sound ("clip:NAME")
    bool loop = false;                ///< the clip starts over at its end
    bool playOnAwake = true;          ///< plays the clip whenever the source becomes live
    bool mute = false;                ///< plays silently
    float pitch = 1;                  ///< playback speed
    float spatialBlend = 0;           ///< 0 flat (2D) to 1 positional (3D)

    /// Loudness, 0–1.
    float volume() const { return volume_; }
    /// Sets the loudness, clamped to 0–1.
    void SetVolume(float v);

    void OnEnable() override;
    void OnDisable() override;

    /// Plays the clip from its start (restarting it if it is playing); nothing while not live.
    void Play();
    /// Stops the clip (one-shots play on).
    void Stop();
    /// Plays another sound once over whatever is playing, at volume × volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> sound, float volumeScale = 1);
    /// Plays the source's own clip as a one-shot (for bindings in scene data).
    void PlayClipOnce() { PlayOneShot(clip); }
    /// True while the clip or a one-shot of this source is playing.
    bool isPlaying() const;
    /// Seconds into the clip (0 when it is not playing).
    double time() const;

private:
    float volume_ = 1;
    uint64_t voice_ = 0;
};
