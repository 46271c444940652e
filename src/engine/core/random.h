#pragma once
// The game's one random source. It is seeded once per run (--seed, or a fixed default), so the same
// inputs give the same results in headless runs.
#include <cstdint>

namespace rr {
/// Deterministic global random numbers (splitmix64).
class Random {
public:
    /// Seed used when none is given.
    static constexpr uint64_t kDefaultSeed = 0x5eed5eedULL;
    /// Restarts the sequence from a seed.
    static void SetSeed(uint64_t seed);
    /// Next raw 64-bit value.
    static uint64_t Next();
    /// Uniform in [0, 1).
    static double Value01();
    /// Uniform in [lo, hi) for numbers; lo when hi <= lo.
    static float Range(float lo, float hi);
    /// Uniform integer in [lo, hi) (hi exclusive); lo when hi <= lo.
    static int Range(int lo, int hi);
};

/// Restarts the global random sequence from a seed.
inline void SetSeed(uint64_t seed) { Random::SetSeed(seed); }
/// Uniform in [0, 1) from the global random sequence.
inline double Random01() { return Random::Value01(); }
}  // namespace rr
