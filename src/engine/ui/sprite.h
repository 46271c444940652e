#pragma once
// A sprite named in scene data ("sprite:NAME"): a picture for UI images. Sprites are shared: every
// image naming the same sprite holds the same one. The backend finds the picture by the name.
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/reflect/codec.h"

/// A shared UI picture.
class Sprite : public Asset {
public:
    Vec4 border{0, 0, 0, 0};  ///< left, bottom, right, top edge widths kept unstretched when sliced
    Vec2 pixelSize{0, 0};     ///< size of the picture in pixels, when known

    /// The sprite with this name, made on first use.
    static std::shared_ptr<Sprite> Get(const std::string& name);
    /// Forgets every sprite nobody holds any more.
    static void Prune();
};

namespace rr {
template <>
struct AssetTraits<Sprite> {
    static constexpr const char* kPrefix = "sprite";
    static std::shared_ptr<Sprite> Find(const std::string& name, std::string& error);
};
}  // namespace rr
