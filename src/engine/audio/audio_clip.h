#pragma once
// Sounds: "clip:NAME" is a generator registered in code (the game's own synthesised sounds) or a
// file assets/sounds/NAME.wav or NAME.ogg. Only the length is read when a clip is named; the
// samples are decoded when a backend asks for them, so headless runs never decode audio.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/codec.h"

/// A shared sound ("clip:NAME"): 16-bit samples, interleaved by channel.
class AudioClip : public Asset {
public:
    int frequency = 44100;  ///< samples per second per channel
    int channels = 1;       ///< 1 mono, 2 stereo
    long long frames = 0;   ///< samples per channel
    std::string path;       ///< file it comes from (empty for generated clips)

    /// Seconds the clip lasts.
    double length() const { return frequency > 0 ? static_cast<double>(frames) / frequency : 0; }
    /// The samples, decoding the file first if needed; empty when the file cannot be read.
    const std::vector<int16_t>& samples();
    /// True once the samples are in memory.
    bool loaded() const { return loaded_; }
    /// Puts samples in (generators); frames follow from the count.
    void SetSamples(std::vector<int16_t> data, int frequency, int channels);
    /// Drops decoded samples of a file clip (it decodes again when asked).
    void UnloadAudioData();

    // ---- generators ----
    /// A sine tone with a short fade at both ends.
    static AudioClip Tone(float hertz, float seconds, float volume = 0.5f, int frequency = 22050);
    /// A burst of noise with a decaying envelope (clicks, thuds, hiss).
    static AudioClip NoiseBurst(float seconds, float volume = 0.5f, uint32_t seed = 1, int frequency = 22050);
    /// Silence.
    static AudioClip Silence(float seconds, int frequency = 22050);

    /// Reads the length of a .wav or .ogg file without decoding it; false with a message on error.
    static bool ReadInfo(const std::string& path, AudioClip& out, std::string& error);

private:
    std::vector<int16_t> samples_;
    bool loaded_ = false;
};

namespace rr {
template <>
struct AssetTraits<AudioClip> {
    static constexpr const char* kPrefix = "clip";
    static std::shared_ptr<AudioClip> Find(const std::string& name, std::string& error);
};
/// Makes "clip:NAME" from code on first use.
void RegisterClipGenerator(const std::string& name, std::function<AudioClip()> make);
}  // namespace rr
