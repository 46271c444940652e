#pragma once
// How far apart two generated pictures of the same size are, for the art tests.
#include <cstdlib>

#include "engine/render/texture.h"

namespace arttest {
/// Fraction of texels where two pictures differ clearly.
inline double Difference(const Texture& a, const Texture& b) {
    size_t differ = 0;
    for (size_t i = 0; i + 3 < a.pixels.size(); i += 4) {
        int d = 0;
        for (int k = 0; k < 3; ++k) d += std::abs(int(a.pixels[i + k]) - int(b.pixels[i + k]));
        if (d > 60) ++differ;
    }
    return static_cast<double>(differ) / static_cast<double>(a.pixels.size() / 4);
}
}  // namespace arttest
