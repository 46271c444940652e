#pragma once
// Drops on a camera's lens, as the renderer sees them. A screen effect implements LensDropSource;
// each frame the backend asks every source for its drops and draws the live ones over the view of
// their camera, so the backend needs no more than this to draw rain on the lens.
#include <cstddef>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/registry.h"

class Camera;

/// One drop as drawn.
struct LensDrop {
    Vec2 position{0, 0};  ///< viewport coordinates, 0–1 from the bottom left
    float radius = 0;     ///< fraction of the viewport height
    float opacity = 0;    ///< 0–1: how strongly it shows now
};

/// What the backend draws for one source this frame.
struct LensDropsView {
    const Camera* camera = nullptr;  ///< whose view the drops cover; nullptr: the whole window
    Color tint{1, 1, 1, 1};          ///< multiplied into the view seen through a drop
    float distortion = 0;            ///< 0–1: how strongly a drop bends the view behind it
    float time = 0;                  ///< seconds the effect has run (animates the shimmer)
    std::vector<LensDrop> drops;
};

/// Anything that puts drops on a lens.
class LensDropSource {
public:
    LensDropSource();
    virtual ~LensDropSource();
    LensDropSource(const LensDropSource&) = delete;
    LensDropSource& operator=(const LensDropSource&) = delete;

    /// Fills `out` and returns true when there is something to draw this frame (on, wet, and its
    /// camera, if it has one, drawing).
    virtual bool DescribeLens(LensDropsView& out) const = 0;

    /// Every existing source, drawing or not.
    static const std::vector<LensDropSource*>& All() { return registry().items(); }

private:
    friend class rr::Registry<LensDropSource>;
    static rr::Registry<LensDropSource>& registry();
    size_t registrySlot_ = 0;
};
