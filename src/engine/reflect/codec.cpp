/*
 * Reads a colour from a hex string or an array of three or four numbers, and changes the caller's
 * value only once the whole input has proved valid.
 */
#include "engine/reflect/codec.h"

namespace rr {
void Codec<Color>::Read(const json& j, Color& v, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {1, 1, 1, 1};
            // Each step takes the two digits after position i, which skips the '#'. "#ff8000"
            // gives 255/255 = 1, 128/255 ≈ 0.502 and 0, and alpha keeps its preset 1.
            for (size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
                if (hi < 0 || lo < 0) return ctx.Error("bad colour '" + s + "'");
                c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            v = Color{c[0], c[1], c[2], c[3]};
            return;
        }
        return ctx.Error("bad colour '" + s + "' (use #rrggbb or [r, g, b, a])");
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        if (detail::ReadFloats(j, c, j.size(), ctx)) v = Color{c[0], c[1], c[2], c[3]};
        return;
    }
    ctx.Error("expected a colour, found " + JsonKind(j));
}
}  // namespace rr
