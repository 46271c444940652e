/*
 * Turns a clip name into a sound, either by running a registered generator or by opening a WAV or
 * Ogg Vorbis file, and yields interleaved 16-bit samples. A file clip is filled in two steps:
 * LoadClip has ReadInfo take rate, channels and length, and the first samples() call decodes the
 * audio and keeps it. Generated clips receive their samples at once through SetSamples and keep an
 * empty path, which is how samples() and UnloadAudioData tell the two kinds apart. Both WAV steps
 * share ReadWavHeader, so they accept the same encodings.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/reflect/reflect.h"

namespace {

// Built on first call, so a registration made by a static object's constructor finds the map ready
// whatever the initialisation order.
std::map<std::string, std::function<AudioClip()>>& generators() {
    static std::map<std::string, std::function<AudioClip()>> g;
    return g;
}

bool EndsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

bool FileExists(const std::string& path) { return std::ifstream(path, std::ios::binary).good(); }

// Clamps before scaling so that loud input saturates instead of wrapping: 1.5 gives 32767 and -1
// gives -32767.
int16_t ToSample(float v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }

// ---- WAV ----
struct WavInfo {
    int format = 0, channels = 0, rate = 0, bits = 0, blockAlign = 0;
    std::streamoff dataStart = 0;
    uint32_t dataSize = 0;
};

uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Walks the chunks up to the audio data. On success the stream stands on the first data byte,
// which DecodeWav relies on to read straight on. A format chunk has to come before the data chunk,
// because the data cannot be interpreted without it.
bool ReadWavHeader(std::ifstream& in, const std::string& path, WavInfo& w, std::string& error) {
    unsigned char head[12];
    if (!in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0) {
        error = path + ": not a WAV file";
        return false;
    }
    bool haveFormat = false;
    unsigned char ch[8];
    while (in.read(reinterpret_cast<char*>(ch), 8)) {
        uint32_t size = U32(ch + 4);
        if (std::memcmp(ch, "fmt ", 4) == 0) {
            if (size < 16) break;
            std::vector<unsigned char> f(size);
            if (!in.read(reinterpret_cast<char*>(f.data()), size)) break;
            w.format = U16(&f[0]);
            w.channels = U16(&f[2]);
            w.rate = static_cast<int>(U32(&f[4]));
            w.blockAlign = U16(&f[12]);
            w.bits = U16(&f[14]);
            // The real format code is the first two bytes of the sub-format field at offset 24,
            // hence the need for 26 bytes.
            if (w.format == 0xFFFE && size >= 26) w.format = U16(&f[24]);  // extensible: the sub-format
            haveFormat = true;
        } else if (std::memcmp(ch, "data", 4) == 0) {
            if (!haveFormat) break;
            w.dataStart = in.tellg();
            w.dataSize = size;
            bool ok = (w.format == 1 && (w.bits == 8 || w.bits == 16 || w.bits == 24 || w.bits == 32)) ||
                      (w.format == 3 && w.bits == 32);
            // The blockAlign test rules out padded sample layouts; 16-bit stereo must have 4. It
            // also keeps blockAlign above zero, and ReadInfo divides by it.
            if (!ok || w.channels < 1 || w.channels > 8 || w.rate <= 0 || w.blockAlign != w.channels * w.bits / 8) {
                error = path + ": unsupported WAV encoding (PCM 8/16/24/32-bit or 32-bit float only)";
                return false;
            }
            return true;
        } else {
            // An odd chunk is followed by one pad byte not counted in its size, so a 5-byte chunk
            // is skipped as 6. Without this the next chunk header would be read one byte off.
            in.seekg(size + (size & 1), std::ios::cur);  // chunks are padded to even sizes
        }
    }
    error = path + ": WAV file without format or data";
    return false;
}

bool DecodeWav(const std::string& path, std::vector<int16_t>& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    WavInfo w;
    if (!ReadWavHeader(in, path, w, error)) return false;
    std::vector<unsigned char> raw(w.dataSize);
    in.read(reinterpret_cast<char*>(raw.data()), w.dataSize);
    // The count follows the bytes actually read, so a file shorter than its header claims yields
    // the samples it has, and a trailing partial sample is dropped.
    size_t got = static_cast<size_t>(in.gcount());
    const size_t bytes = static_cast<size_t>(w.bits / 8);
    const size_t count = got / bytes;
    out.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = &raw[i * bytes];
        switch (w.bits) {
            case 8:
                // 8-bit WAV samples are unsigned with silence at 128, so 128 becomes 0, 0 becomes
                // -32768 and 255 becomes 32512.
                out[i] = static_cast<int16_t>((p[0] - 128) << 8);
                break;
            case 16:
                out[i] = static_cast<int16_t>(U16(p));
                break;
            case 24:
                // Little-endian data keeps its low byte first, so skipping it leaves the top 16
                // bits: bytes 56 34 12 (hex) become 0x1234. The 32-bit integer case skips two
                // bytes for the same reason.
                out[i] = static_cast<int16_t>(U16(p + 1));
                break;
            default:
                if (w.format == 3) {
                    float f;
                    uint32_t u = U32(p);
                    std::memcpy(&f, &u, 4);
                    out[i] = ToSample(f);
                } else {
                    out[i] = static_cast<int16_t>(U16(p + 2));
                }
        }
    }
    return true;
}

// The loader behind Assets::Find, which stores the result under its name, so a generator does not
// run again while its clip stays registered. A generator wins over a file of the same name, and
// .wav over .ogg. A .wav that exists but cannot be read ends the search with its own error; the
// .ogg is not tried.
std::shared_ptr<AudioClip> LoadClip(const std::string& name, std::string& error) {
    auto it = generators().find(name);
    if (it != generators().end()) return std::make_shared<AudioClip>(it->second());
    for (const char* ext : {".wav", ".ogg"}) {
        std::string path = rr::Assets::PathOf("sounds/" + name + ext);
        if (!FileExists(path)) continue;
        auto clip = std::make_shared<AudioClip>();
        if (!AudioClip::ReadInfo(path, *clip, error)) return nullptr;
        return clip;
    }
    error = "no clip 'clip:" + name + "' (no generator of that name and no file " +
            rr::Assets::PathOf("sounds/" + name) + ".wav or .ogg)";
    return nullptr;
}

// Its constructor runs during static initialisation, which puts the loader in place before main
// looks up a clip.
struct ClipModule {
    ClipModule() {
        rr::RegisterClipGenerator("beep", [] { return AudioClip::Tone(880, 0.15f); });
        rr::RegisterClipGenerator("click", [] { return AudioClip::NoiseBurst(0.04f, 0.4f); });
        rr::RegisterClipGenerator("silence", [] { return AudioClip::Silence(1); });
        rr::Assets::SetLoader<AudioClip>(&LoadClip);
    }
} g_clipModule;
}  // namespace

RR_REFLECT(AudioClip) {
    rr::Type<AudioClip>("AudioClip").field("frequency", &AudioClip::frequency).field("channels", &AudioClip::channels);
}

namespace rr {
std::shared_ptr<AudioClip> AssetTraits<AudioClip>::Find(const std::string& name, std::string& error) {
    return Assets::Find<AudioClip>(name, error);
}

void RegisterClipGenerator(const std::string& name, std::function<AudioClip()> make) {
    generators()[name] = std::move(make);
}
}  // namespace rr

// The returned reference is to the clip's own storage, so SetSamples and UnloadAudioData change
// what it shows.
const std::vector<int16_t>& AudioClip::samples() {
    if (loaded_ || path.empty()) return samples_;
    std::string error;
    bool ok = false;
    if (EndsWith(path, ".ogg")) {
        int ch = 0, rate = 0;
        short* data = nullptr;
        int n = stb_vorbis_decode_filename(path.c_str(), &ch, &rate, &data);
        if (n >= 0 && data) {
            // The decoder returns the sample count per channel, so the buffer holds n times ch
            // values: 1000 stereo frames are 2000 values.
            samples_.assign(data, data + static_cast<size_t>(n) * static_cast<size_t>(ch));
            ok = true;
        } else {
            error = path + ": cannot decode Ogg Vorbis data";
        }
        std::free(data);
    } else {
        ok = DecodeWav(path, samples_, error);
    }
    if (!ok) {
        Debug::LogError(error);
        samples_.clear();
    }
    // Failed or not, do not try again every frame.
    loaded_ = true;
    return samples_;
}

// Rate and channel count are raised to at least 1, which keeps the division below valid. Frames
// round down: 7 values in stereo count as 3 frames.
void AudioClip::SetSamples(std::vector<int16_t> data, int rate, int ch) {
    samples_ = std::move(data);
    frequency = std::max(1, rate);
    channels = std::max(1, ch);
    frames = static_cast<long long>(samples_.size() / static_cast<size_t>(channels));
    loaded_ = true;
}

void AudioClip::UnloadAudioData() {
    // A generated clip has no file to decode again, so its samples must stay. For a file clip,
    // clearing loaded_ also lets a failed decode be tried once more.
    if (path.empty()) return;
    samples_.clear();
    samples_.shrink_to_fit();
    loaded_ = false;
}

AudioClip AudioClip::Tone(float hertz, float seconds, float volume, int rate) {
    AudioClip c;
    const auto n = static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(rate));
    const float fade = 0.005f * static_cast<float>(rate);  // 5 ms ramps keep the ends from clicking
    std::vector<int16_t> s(n);
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(rate);
        // The envelope is the smallest of full level, the rise from the start and the fall to the
        // end. At 22050 Hz the ramp is 110.25 samples, so sample 0 is silent and sample 55 is at
        // about half level. A tone too short for both ramps just peaks lower.
        float env = std::min({1.0f, static_cast<float>(i) / fade, static_cast<float>(n - i) / fade});
        s[i] = ToSample(volume * env * std::sin(2 * kPi * hertz * t));
    }
    c.SetSamples(std::move(s), rate, 1);
    return c;
}

AudioClip AudioClip::NoiseBurst(float seconds, float volume, uint32_t seed, int rate) {
    AudioClip c;
    const auto n = static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(rate));
    std::vector<int16_t> s(n);
    // The xorshift steps below would stay at zero forever from a zero seed, so 1 replaces it. The
    // same seed always gives the same noise.
    uint32_t x = seed ? seed : 1;
    for (size_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Maps the low 16 bits onto -1 to 1: 0 gives -1 and 65535 gives 1.
        float white = static_cast<float>(x & 0xffff) / 32767.5f - 1.0f;
        float env = 1.0f - static_cast<float>(i) / static_cast<float>(n);
        s[i] = ToSample(volume * env * env * white);
    }
    c.SetSamples(std::move(s), rate, 1);
    return c;
}

AudioClip AudioClip::Silence(float seconds, int rate) {
    AudioClip c;
    c.SetSamples(std::vector<int16_t>(static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(rate)), 0), rate,
                 1);
    return c;
}

bool AudioClip::ReadInfo(const std::string& file, AudioClip& out, std::string& error) {
    // The path is set before the file is opened, so it stays in the clip even when reading fails.
    out.path = file;
    if (EndsWith(file, ".ogg")) {
        int err = 0;
        stb_vorbis* v = stb_vorbis_open_filename(file.c_str(), &err, nullptr);
        if (!v) {
            error = file + ": not a readable Ogg Vorbis file";
            return false;
        }
        stb_vorbis_info info = stb_vorbis_get_info(v);
        out.frequency = static_cast<int>(info.sample_rate);
        out.channels = info.channels;
        out.frames = stb_vorbis_stream_length_in_samples(v);
        stb_vorbis_close(v);
        return true;
    }
    std::ifstream in(file, std::ios::binary);
    WavInfo w;
    if (!ReadWavHeader(in, file, w, error)) return false;
    out.frequency = w.rate;
    out.channels = w.channels;
    // One block holds one sample for every channel, so 176400 data bytes at 4 bytes a block make
    // 44100 frames.
    out.frames = static_cast<long long>(w.dataSize / static_cast<uint32_t>(w.blockAlign));
    return true;
}
