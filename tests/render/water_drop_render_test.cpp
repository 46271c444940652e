// The lens drops drawn by the window: they change the picture under each drop and nowhere else,
// bend it by their distortion, tint it and fade with it, keep to their camera's viewport, and
// draw nothing for a dry lens, a switched-off effect or a camera that is not drawn.
#ifdef RR_HAVE_WINDOW
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include "backend/sdl/water_drop_pass.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "platform/screenfx/water_drop_effect.h"
#include "window_fixture.h"

namespace rendertest {
namespace {
using Picture = std::vector<uint8_t>;

class WaterDropRender : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        std::string why;
        pass = rr::gl::InstallWaterDropPass(backend->renderer(), why);
        ASSERT_TRUE(pass) << why;
        // Fine red and blue stripes, unlit, filling every view: a bent view shows.
        auto tex = std::make_shared<Texture>(Texture::Stripes(64, 8, Color{1, 0.2f, 0.2f, 1}, Color{0.1f, 0.2f, 1, 1}));
        tex->mipmaps = false;
        tex->Apply();
        auto mat = Solid(Color{1, 1, 1, 1}, MaterialKind::Unlit);
        mat->mainTexture = tex;
        mat->mainTextureScale = Vec2(20, 20);
        Renderer("Wall", Shared(Mesh::Quad(40, 40)), mat, Vec3(0, 0, 10));
    }

    // Big, long-lived drops that hold still once landed, switched off to begin with.
    WaterDropEffect* Drops(GameObject* on) {
        auto* fx = on->AddComponent<WaterDropEffect>();
        fx->minDropSize = 0.05f;
        fx->maxDropSize = 0.1f;
        fx->maxDrops = 10;
        fx->dropLifetime = 30;
        fx->lifetimeVariation = 0;
        fx->slideSpeed = 0;
        fx->SetEnabled(false);
        return fx;
    }
    // Lands drops for `seconds`, then stops more from landing.
    void Rain(WaterDropEffect* fx, float seconds) {
        fx->SetEnabled(true);
        fx->Simulate(seconds);
        fx->dropRate = 0;
    }

    Picture Shot() {
        Frame();
        Picture px;
        EXPECT_TRUE(backend->ReadPixels(0, 0, width(), height(), px));
        return px;
    }
    Rgb At(const Picture& p, int x, int y) const {
        size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width()) + static_cast<size_t>(x)) * 4;
        return Rgb{p[i], p[i + 1], p[i + 2]};
    }
    // A drop in window pixels.
    struct Disc {
        float x, y, r, opacity;
    };
    std::vector<Disc> Discs(const WaterDropEffect& fx, const Vec4& rect = Vec4(0, 0, 1, 1)) const {
        std::vector<Disc> out;
        const float vx = rect.x * static_cast<float>(width()), vy = rect.y * static_cast<float>(height());
        const float vw = rect.z * static_cast<float>(width()), vh = rect.w * static_cast<float>(height());
        for (const WaterDrop& d : fx.drops())
            out.push_back(Disc{vx + d.position.x * vw, vy + d.position.y * vh, d.size * vh, fx.Opacity(d)});
        return out;
    }
    // Pixels well clear of every drop that differ between two pictures.
    int ChangedOutside(const Picture& a, const Picture& b, const std::vector<Disc>& discs) const {
        int changed = 0;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) {
                bool clear = true;
                for (const Disc& d : discs)
                    if (std::hypot(static_cast<float>(x) + 0.5f - d.x, static_cast<float>(y) + 0.5f - d.y) < d.r + 2)
                        clear = false;
                if (clear && !(At(a, x, y) == At(b, x, y))) ++changed;
            }
        return changed;
    }
    // Of the pixels within `inner` radii of a drop's centre (on screen), how many differ, and
    // how many there are.
    std::pair<int, int> ChangedInside(const Picture& a, const Picture& b, const Disc& d, float inner) const {
        int changed = 0, all = 0;
        const float r = d.r * inner;
        for (int y = static_cast<int>(d.y - r); y <= static_cast<int>(d.y + r); ++y)
            for (int x = static_cast<int>(d.x - r); x <= static_cast<int>(d.x + r); ++x) {
                if (x < 0 || y < 0 || x >= width() || y >= height()) continue;
                if (std::hypot(static_cast<float>(x) + 0.5f - d.x, static_cast<float>(y) + 0.5f - d.y) > r) continue;
                ++all;
                if (At(a, x, y).DistanceTo(At(b, x, y)) > 8) ++changed;
            }
        return {changed, all};
    }

    std::shared_ptr<rr::gl::WaterDropPass> pass;
};

TEST_F(WaterDropRender, DropsChangeThePictureUnderThemAndNowhereElse) {
    Camera* cam = MakeCamera(Vec3(0));
    WaterDropEffect* fx = Drops(cam->gameObject());
    const Picture dry = Shot();
    EXPECT_EQ(pass->dropsDrawn(), 0) << "a switched-off effect draws nothing";

    Rain(fx, 1.5f);
    const Picture wet = Shot();
    const std::vector<Disc> discs = Discs(*fx);
    ASSERT_GE(discs.size(), 5u);
    EXPECT_EQ(pass->dropsDrawn(), static_cast<int>(discs.size()));
    EXPECT_EQ(ChangedOutside(dry, wet, discs), 0) << "the picture away from the drops is untouched";
    int changed = 0, all = 0;
    for (const Disc& d : discs) {
        auto [c, n] = ChangedInside(dry, wet, d, 0.8f);
        changed += c, all += n;
    }
    ASSERT_GT(all, 100);
    EXPECT_GT(changed, all * 3 / 4) << "the drops show over the stripes";

    // Long after the last drop landed the lens is dry again, and so is the picture.
    fx->Simulate(31);
    EXPECT_TRUE(fx->drops().empty());
    const Picture dried = Shot();
    EXPECT_EQ(pass->dropsDrawn(), 0);
    EXPECT_EQ(ChangedOutside(dry, dried, {}), 0);
}

TEST_F(WaterDropRender, DistortionBendsTheViewWhileTintAndIntensityColourIt) {
    Camera* cam = MakeCamera(Vec3(0));
    WaterDropEffect* fx = Drops(cam->gameObject());
    const Picture dry = Shot();
    Rain(fx, 1.5f);
    fx->tint = Color{0.5f, 1, 1, 1};

    fx->distortion = 0;
    const Picture flat = Shot();
    fx->distortion = 1;
    const Picture bent = Shot();
    fx->distortion = 0;
    fx->intensity = 0.5f;
    const Picture faint = Shot();
    const std::vector<Disc> discs = Discs(*fx);
    ASSERT_GE(discs.size(), 5u);

    int bentPixels = 0, all = 0, checked = 0;
    for (const Disc& d : discs) {
        auto [c, n] = ChangedInside(flat, bent, d, 0.8f);
        bentPixels += c, all += n;
        const int x = static_cast<int>(d.x), y = static_cast<int>(d.y);
        if (x < 0 || y < 0 || x >= width() || y >= height() || d.r < 4) continue;
        // Undistorted, the middle of a drop is the view behind it times the tint, mixed in by
        // the drop's opacity (halved with the intensity).
        const Rgb behind = At(dry, x, y);
        EXPECT_NEAR(At(flat, x, y).r, behind.r * 0.5, 3) << "drop at " << x << "," << y;
        EXPECT_NEAR(At(flat, x, y).g, behind.g, 3);
        EXPECT_NEAR(At(flat, x, y).b, behind.b, 3);
        EXPECT_NEAR(At(faint, x, y).r, behind.r * 0.75, 3);
        ++checked;
    }
    EXPECT_GT(checked, 2);
    EXPECT_GT(bentPixels, all / 5) << "with distortion the stripes behind a drop are bent";
    EXPECT_EQ(ChangedOutside(dry, bent, discs), 0);
}

struct ViewCase {
    const char* name;
    Vec4 rect;            // the wet camera's viewport
    bool wetCameraOn;     // its Camera component enabled
    bool cameraOnObject;  // false: the effect sits on an object with no camera
};

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class WaterDropViews : public WaterDropRender, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(WaterDropViews, DropsKeepToTheirCamerasView) {
    const ViewCase& c = GetParam();
    MakeCamera(Vec3(0));  // the whole window, dry
    GameObject* holder = nullptr;
    if (c.cameraOnObject) {
        Camera* wetCam = MakeCamera(Vec3(0));
        wetCam->depth = 1;
        wetCam->rect = c.rect;
        wetCam->clearFlags = CameraClearFlags::Depth;
        wetCam->SetEnabled(c.wetCameraOn);
        holder = wetCam->gameObject();
    } else {
        holder = GameObject::Create("Lens");
    }
    WaterDropEffect* fx = Drops(holder);
    const Picture dry = Shot();
    // A shower with a drop hanging over the viewport's right edge (unless that is the window's).
    auto overhangs = [&] {
        for (const WaterDrop& d : fx->drops())
            if (d.position.x < 1 && d.position.x + d.size * c.rect.w * height() / (c.rect.z * width()) > 1) return true;
        return false;
    };
    for (int seed = 1; seed < 60; ++seed) {
        fx->SetEnabled(false);
        fx->randomSeed = seed;
        fx->dropRate = 14;
        Rain(fx, 1.5f);
        if (c.rect.x + c.rect.z >= 1 || overhangs()) break;
    }
    ASSERT_TRUE(c.rect.x + c.rect.z >= 1 || overhangs());
    const Picture wet = Shot();
    ASSERT_GE(fx->drops().size(), 5u);

    if (c.cameraOnObject && !c.wetCameraOn) {
        EXPECT_EQ(pass->dropsDrawn(), 0) << "the camera is not drawn, nor are its drops";
        EXPECT_EQ(ChangedOutside(dry, wet, {}), 0);
        return;
    }
    const Vec4 rect = c.cameraOnObject ? c.rect : Vec4(0, 0, 1, 1);
    std::vector<Disc> discs = Discs(*fx, rect);
    EXPECT_GT(pass->dropsDrawn(), 0);
    EXPECT_EQ(ChangedOutside(dry, wet, discs), 0);
    // Nothing at all outside the viewport, even where a drop overhangs its edge.
    const int x0 = static_cast<int>(std::lround(rect.x * width())),
              x1 = static_cast<int>(std::lround((rect.x + rect.z) * width()));
    int outside = 0, inside = 0;
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) {
            bool differs = !(At(dry, x, y) == At(wet, x, y));
            if (x < x0 || x >= x1)
                outside += differs;
            else
                inside += differs;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 200);
}

INSTANTIATE_TEST_SUITE_P(Cases, WaterDropViews,
                         ::testing::Values(ViewCase{"LeftHalf", Vec4(0, 0, 0.5f, 1), true, true},
                                           ViewCase{"MiddleThird", Vec4(0.3f, 0, 0.4f, 1), true, true},
                                           ViewCase{"CameraSwitchedOff", Vec4(0, 0, 1, 1), false, true},
                                           ViewCase{"NoCameraCoversTheWindow", Vec4(0, 0, 1, 1), true, false}),
                         [](const ::testing::TestParamInfo<ViewCase>& i) { return std::string(i.param.name); });
}  // namespace
}  // namespace rendertest
#endif  // RR_HAVE_WINDOW
