#include "game/art/sound_bank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace art {
namespace {
constexpr float kTwoPi = 2 * kPi;

// A small deterministic noise source (xorshift), so the same sound comes out on every run.
class Noise {
public:
    explicit Noise(uint32_t seed) : x_(seed ? seed : 1) {}
    float Next() {
        x_ ^= x_ << 13;
        x_ ^= x_ >> 17;
        x_ ^= x_ << 5;
        return static_cast<float>(x_ & 0xffffff) / 8388607.5f - 1.0f;
    }

private:
    uint32_t x_;
};

int16_t ToSample(float v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }

AudioClip FromFloats(const std::vector<float>& s) {
    std::vector<int16_t> out(s.size());
    for (size_t i = 0; i < s.size(); ++i) out[i] = ToSample(s[i]);
    AudioClip c;
    c.SetSamples(std::move(out), kSoundRate, 1);
    return c;
}

size_t Frames(float seconds) { return static_cast<size_t>(std::lround(seconds * static_cast<float>(kSoundRate))); }
float TimeOf(size_t i) { return static_cast<float>(i) / static_cast<float>(kSoundRate); }

// Short ramps at both ends keep a one-shot from clicking.
void Fade(std::vector<float>& s, float inSeconds, float outSeconds) {
    const size_t in = Frames(inSeconds), out = Frames(outSeconds);
    for (size_t i = 0; i < s.size(); ++i) {
        float g = 1;
        if (i < in) g = std::min(g, static_cast<float>(i) / static_cast<float>(in));
        if (s.size() - i <= out) g = std::min(g, static_cast<float>(s.size() - i) / static_cast<float>(out));
        s[i] *= g;
    }
}

// Noise that repeats after `n` samples without a seam: the tail is blended into the head.
std::vector<float> LoopedNoise(size_t n, size_t blend, Noise& rng, float smoothing) {
    std::vector<float> raw(n + blend);
    float low = 0;
    for (auto& v : raw) {
        low += (rng.Next() - low) * smoothing;  // one-pole low-pass: softer than white noise
        v = low;
    }
    std::vector<float> out(raw.begin(), raw.begin() + static_cast<long>(n));
    for (size_t i = 0; i < blend; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(blend);
        out[i] = raw[n + i] * (1 - t) + raw[i] * t;
    }
    return out;
}
}  // namespace

AudioClip MakeEngineHum() {
    // Every partial and the firing rhythm make whole cycles in the loop, so its end meets its start.
    const float seconds = 2.0f;
    const size_t n = Frames(seconds);
    Noise rng(101);
    std::vector<float> rumble = LoopedNoise(n, Frames(0.2f), rng, 0.05f);
    std::vector<float> s(n);
    for (size_t i = 0; i < n; ++i) {
        float t = TimeOf(i);
        float firing = 0.7f + 0.3f * std::sin(kTwoPi * 12.5f * t);  // cylinders firing
        float tone = 0.34f * std::sin(kTwoPi * 50.0f * t) + 0.2f * std::sin(kTwoPi * 100.0f * t + 0.6f) +
                     0.1f * std::sin(kTwoPi * 150.0f * t + 1.3f) + 0.05f * std::sin(kTwoPi * 250.0f * t + 2.0f);
        s[i] = 0.8f * (tone * firing + 0.9f * rumble[i]);
    }
    return FromFloats(s);
}

AudioClip MakeHorn() {
    const size_t n = Frames(1.2f);
    std::vector<float> s(n);
    // Two reeds a minor third apart, rich in harmonics, with a little vibrato.
    const float notes[2] = {311.1f, 370.0f};
    float phase[2] = {0, 0};
    for (size_t i = 0; i < n; ++i) {
        float t = TimeOf(i);
        float v = 0;
        for (int k = 0; k < 2; ++k) {
            float f = notes[k] * (1.0f + 0.004f * std::sin(kTwoPi * 5.0f * t + static_cast<float>(k)));
            phase[k] += kTwoPi * f / static_cast<float>(kSoundRate);
            for (int h = 1; h <= 6; ++h) v += std::sin(phase[k] * static_cast<float>(h)) / static_cast<float>(h);
        }
        s[i] = 0.22f * v;
    }
    Fade(s, 0.04f, 0.18f);
    return FromFloats(s);
}

AudioClip MakeCoinChime() {
    const size_t n = Frames(0.5f);
    std::vector<float> s(n);
    // B5 then E6, each a struck bell: fundamental plus an inharmonic overtone, decaying fast.
    for (size_t i = 0; i < n; ++i) {
        float t = TimeOf(i);
        float v = 0;
        const float starts[2] = {0.0f, 0.08f}, freqs[2] = {987.8f, 1318.5f};
        for (int k = 0; k < 2; ++k) {
            float u = t - starts[k];
            if (u < 0) continue;
            float env = std::exp(-u * 9.0f) * std::min(1.0f, u / 0.002f);
            v += env * (std::sin(kTwoPi * freqs[k] * u) + 0.35f * std::sin(kTwoPi * freqs[k] * 2.76f * u));
        }
        s[i] = 0.42f * v;
    }
    Fade(s, 0.0f, 0.05f);
    return FromFloats(s);
}

AudioClip MakeChime() {
    const size_t n = Frames(0.6f);
    std::vector<float> s(n);
    // A soft two-partial bell (A5 with a fifth above), fading over half a second.
    for (size_t i = 0; i < n; ++i) {
        float t = TimeOf(i);
        float env = std::exp(-t * 6.0f) * std::min(1.0f, t / 0.003f);
        s[i] = 0.4f * env * (std::sin(kTwoPi * 880.0f * t) + 0.5f * std::sin(kTwoPi * 1320.0f * t));
    }
    Fade(s, 0.0f, 0.05f);
    return FromFloats(s);
}

AudioClip MakeCrash() {
    const size_t n = Frames(1.6f);
    std::vector<float> s(n);
    Noise rng(7);
    float low = 0, grind = 0;
    for (size_t i = 0; i < n; ++i) {
        float t = TimeOf(i);
        float white = rng.Next();
        low += (white - low) * 0.08f;
        grind += (white - grind) * 0.4f;
        float thump = std::sin(kTwoPi * (70.0f - 30.0f * std::min(t, 0.3f)) * t) * std::exp(-t * 7.0f);
        float noise = (0.9f * low + 0.35f * grind) * std::exp(-t * 2.6f);
        // Clangs: a few metal rings struck one after another.
        float clang = 0;
        const float at[3] = {0.02f, 0.21f, 0.47f}, pitch[3] = {523.0f, 781.0f, 412.0f};
        for (int k = 0; k < 3; ++k) {
            float u = t - at[k];
            if (u < 0) continue;
            clang += std::exp(-u * 6.0f) *
                     (std::sin(kTwoPi * pitch[k] * u) + 0.5f * std::sin(kTwoPi * pitch[k] * 2.41f * u));
        }
        s[i] = 0.6f * thump + 0.9f * noise + 0.18f * clang;
    }
    Fade(s, 0.002f, 0.2f);
    return FromFloats(s);
}

AudioClip MakeRain() {
    const size_t n = Frames(4.0f);
    Noise rng(23);
    std::vector<float> hiss = LoopedNoise(n, Frames(0.3f), rng, 0.35f);
    std::vector<float> s(n);
    for (size_t i = 0; i < n; ++i) s[i] = 0.28f * hiss[i];
    // Drops: tiny decaying ticks at random places; each wraps round the end, so the loop stays seamless.
    Noise drops(57);
    const size_t dropLength = Frames(0.03f);
    for (int k = 0; k < 90; ++k) {
        size_t at = static_cast<size_t>((drops.Next() * 0.5f + 0.5f) * static_cast<float>(n - 1));
        float pitch = 1800.0f + 1400.0f * (drops.Next() * 0.5f + 0.5f);
        float gain = 0.08f + 0.08f * (drops.Next() * 0.5f + 0.5f);
        for (size_t j = 0; j < dropLength; ++j) {
            float u = TimeOf(j);
            s[(at + j) % n] += gain * std::exp(-u * 160.0f) * std::sin(kTwoPi * pitch * u);
        }
    }
    return FromFloats(s);
}

std::vector<SoundInfo> SoundNames() {
    return {{"engine", true}, {"horn", false}, {"coin", false}, {"crash", false},
            {"chime", false}, {"rain", true},  {"click", false}};
}
}  // namespace art
