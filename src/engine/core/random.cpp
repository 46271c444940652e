/*
 * Draws share one 64-bit counter that steps by a fixed odd constant and is then scrambled, so each
 * draw shifts the results of later ones.
 */
#include "engine/core/random.h"

namespace rr {
namespace {
uint64_t g_state = Random::kDefaultSeed;
}

void Random::SetSeed(uint64_t seed) { g_state = seed; }

uint64_t Random::Next() {
    uint64_t z = (g_state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

double Random::Value01() {
    // 53 high bits give every double in [0, 1) an equal chance.
    return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
}

float Random::Range(float lo, float hi) {
    // Negated so that a NaN bound also returns lo; no number is drawn here.
    if (!(hi > lo)) return lo;
    float v = lo + static_cast<float>(Value01()) * (hi - lo);
    return v < hi ? v : lo;  // float rounding may reach hi
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Taken in 64 bits because hi - lo can overflow int: -2000000000 to 2000000000 spans
    // 4000000000.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    return static_cast<int>(lo + static_cast<int64_t>(Next() % span));
}
}  // namespace rr
