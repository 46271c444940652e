// The 3D passes: sky and ground, the three skies, shadows by quality level, material slots,
// texture offsets, cameras by depth, particles, fog, and instanced drawing.
#ifdef RR_HAVE_WINDOW
#include <gtest/gtest.h>

#include "engine/assets/assets.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture.h"
#include "window_fixture.h"

namespace rendertest {
namespace {
// Builds small scenes from fixture helpers, draws them with Frame, and judges the result by
// reading pixels back or by the renderer's counters. A change to a material, light, camera or
// setting shows only in the next frame, so each change is followed by Frame before anything is
// read. Pixel rows count up from the bottom of the window. Unlit materials and plain backgrounds
// are compared exactly, while lit surfaces and skies get margins.
const Color kGrass{0.2f, 0.7f, 0.2f, 1};

// Adds the open-field scene shared by the sky and sun tests, plus two bands to sample from it. The
// other tests build their own scenes, because they need fixed colours or known positions.
class SceneRender : public WindowTest {
protected:
    // A camera 2 m above a green field, looking at the horizon, under a sun and a named sky.
    void Field(const std::string& sky) {
        MakeSun(50);
        Ground(kGrass, 2000);
        MakeCamera(Vec3(0, 2, 0));
        RenderSettings::skybox = Material::Get(sky);
        Frame(2);
    }
    // Averages the highest tenth of the window, full width; at 320×180 that is 18 rows starting
    // from row 162. Averaging keeps a single star or cloud edge from deciding a sky's colour.
    Rgb TopBand() { return Average(0, height() * 9 / 10, width(), height() / 10); }
    Rgb BottomBand() { return Average(0, 0, width(), height() / 10); }
};

TEST_F(SceneRender, TopIsSkyAndBottomIsGround) {
    Field("sky");
    Rgb top = TopBand(), bottom = BottomBand();
    EXPECT_GT(top.b, top.g) << "a clear day sky is blue";
    EXPECT_GT(top.b, top.r);
    EXPECT_GT(bottom.g, bottom.r + 40) << "the field is green";
    // With kGrass.g at 0.7 the product is 255 × 0.7 × 0.42 = 74.97, cut to 74, so green has to
    // exceed 84.
    EXPECT_GT(bottom.g, bottom.b + 40);
    // Lit by the sun: brighter than the ambient light alone would make it.
    EXPECT_GT(bottom.g, static_cast<int>(255 * kGrass.g * 0.42f) + 10);
}

// Only the sky material changes between the three frames, with camera, field and sun left alone,
// so a difference in the top band comes from the sky. The night colour is kept for the star count
// further down.
TEST_F(SceneRender, TheThreeSkiesDiffer) {
    Field("sky");
    Rgb day = TopBand();
    RenderSettings::skybox = Material::Get("sky_overcast");
    Frame();
    Rgb overcast = TopBand();
    RenderSettings::skybox = Material::Get("sky_night");
    Frame();
    Rgb night = TopBand();
    EXPECT_GT(day.DistanceTo(overcast), 30)
        << "day " << ::testing::PrintToString(day) << " overcast " << ::testing::PrintToString(overcast);
    EXPECT_GT(day.DistanceTo(night), 60);
    EXPECT_GT(overcast.DistanceTo(night), 60);
    EXPECT_LT(night.Luma(), 60) << "the night sky is dark";
    // Overcast is grey: its channels sit closer together than the clear sky's.
    EXPECT_LT(overcast.b - overcast.r, day.b - day.r);

    // Stars: single bright pixels well above the dark night sky around them.
    std::vector<uint8_t> px;
    // Reads the upper half of the night frame, four bytes to a pixel. Single pixels are needed
    // here because a band average would smooth the stars away.
    ASSERT_TRUE(backend->ReadPixels(0, height() / 2, width(), height() / 2, px));
    // A pixel counts as a star when its three channels average more than 60 above the night band's
    // luma. With a luma of 20, for example, their sum must pass 240.
    int bright = 0;
    for (size_t i = 0; i < px.size(); i += 4)
        if (px[i] + px[i + 1] + px[i + 2] > 3 * (night.Luma() + 60)) ++bright;
    EXPECT_GT(bright, 0) << "no stars in the night sky";
    // The limit is one pixel in twenty: at 320×180 the upper half holds 28800 pixels, so fewer
    // than 1440 may be bright.
    EXPECT_LT(bright, static_cast<int>(px.size() / 4 / 20)) << "stars are points, not a bright sky";
}

// No skybox is assigned here, which leaves backgroundColor to fill the view. Its channels are all
// 0 or 1 and map to exactly 0 or 255, so the match can be exact.
TEST_F(SceneRender, NoSkyMaterialClearsToTheCameraColour) {
    Camera* cam = MakeCamera(Vec3(0, 2, 0));
    cam->backgroundColor = Color{1, 0, 1, 1};
    Frame();
    EXPECT_EQ(TopBand().DistanceTo(Rgb{255, 0, 255}), 0);
}

TEST_F(SceneRender, SunIntensityBrightensLitSurfaces) {
    Field("sky");
    Rgb lit = BottomBand();
    // The light stays in the scene at zero strength, so what remains on the ground in the next
    // frame is the ambient share.
    Light::Sun()->intensity = 0;
    Frame();
    Rgb dark = BottomBand();
    EXPECT_GT(lit.g, dark.g + 40);
    EXPECT_GT(dark.g, 0) << "ambient light still reaches the ground";
}

// A box hovering over the ground under a sun straight above: the ground under it is in shadow
// from Medium up, and not at Low.
TEST_F(SceneRender, ShadowsFollowTheQualityLevel) {
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->localRotation = rr::EulerToQuat(Vec3(90, 0, 0));
    sun->AddComponent<Light>();
    Ground(kGrass, 200);
    // The box spans -3 to 3 in x and z with its underside at 3.5, so an overhead sun casts its
    // shadow on that same square of ground.
    Renderer("Box", Shared(Mesh::Box(Vec3(6, 1, 6))), Solid(Color{0.8f, 0.8f, 0.8f, 1}), Vec3(0, 4, 0));
    MakeCamera(Vec3(0, 14, -6), Vec3(70, 0, 0));
    RenderSettings::skybox = Material::Get("sky");
    // Ground straight below the box (shadowed) and well beside it (lit), in screen terms: a point
    // below the box's front edge, and the bottom corner.
    Camera* cam = Camera::main();
    // Turns a world point into window pixels: the viewport point runs from 0 to 1 across the view
    // and is scaled by the window size. The aspect ratio passed in has to be the window's own, or
    // x would land in the wrong column.
    auto toScreen = [&](Vec3 w) {
        Vec3 v = cam->WorldToViewportPoint(w, static_cast<float>(width()) / static_cast<float>(height()));
        return std::pair<int, int>(static_cast<int>(v.x * static_cast<float>(width())),
                                   static_cast<int>(v.y * static_cast<float>(height())));
    };
    struct Case {
        const char* level;
        bool shadowed;
    };
    for (const Case& c : {Case{"Low", false}, Case{"Medium", true}, Case{"High", true}}) {
        // An assertion, because if the level could not be set the checks below would measure the
        // previous one.
        ASSERT_TRUE(QualitySettings::SetQualityLevel(std::string(c.level)));
        Frame();
        // This point lies half a metre inside the shadow yet stays visible: the line from the
        // camera at height 14, z -6, passes the underside's height at z -3.375, just in front of
        // the box's edge at -3. The second point is 6 m outside the shadow at the same depth.
        auto [sx, sy] = toScreen(Vec3(0, 0, -2.5f));
        auto [lx, ly] = toScreen(Vec3(9, 0, -2.5f));
        Rgb under = Pixel(sx, sy), beside = Pixel(lx, ly);
        if (c.shadowed) {
            EXPECT_LT(under.g, beside.g - 40) << c.level << ": under " << ::testing::PrintToString(under) << " beside "
                                              << ::testing::PrintToString(beside);
            EXPECT_GT(backend->renderer().stats().shadowDrawCalls, 0) << c.level;
        } else {
            EXPECT_LE(under.DistanceTo(beside), 6) << c.level;
            // The counter shows that the shadow pass was left out altogether, which matching
            // pixels alone could not prove.
            EXPECT_EQ(backend->renderer().stats().shadowDrawCalls, 0) << c.level;
        }
    }
}

TEST_F(SceneRender, MaterialSlotsPaintTheirIndexRanges) {
    // One mesh: a quad on the left in range 0, one on the right in range 1.
    Mesh m;
    // The last argument is the index range, and the range number picks the entry in the renderer's
    // materials. The quads are 2 wide and shifted by 1.05, leaving a gap of 0.1 in the middle so
    // neither colour touches the other.
    m.Append(Mesh::Quad(2, 2), glm::translate(Mat4(1.0f), Vec3(-1.05f, 0, 0)), 0);
    m.Append(Mesh::Quad(2, 2), glm::translate(Mat4(1.0f), Vec3(1.05f, 0, 0)), 1);
    GameObject* go = Renderer("Board", Shared(m), Solid(Color{1, 0, 0, 1}, MaterialKind::Unlit), Vec3(0, 0, 3));
    // Renderer fills slot 0 with red; the appended blue becomes slot 1.
    go->GetComponent<MeshRenderer>()->materials.push_back(Solid(Color{0, 0, 1, 1}, MaterialKind::Unlit));
    Camera* cam = MakeCamera(Vec3(0));
    cam->backgroundColor = Color{0, 0, 0, 1};
    Frame();
    EXPECT_EQ(Pixel(width() * 3 / 8, height() / 2).DistanceTo(Rgb{255, 0, 0}), 0);
    EXPECT_EQ(Pixel(width() * 5 / 8, height() / 2).DistanceTo(Rgb{0, 0, 255}), 0);
}

TEST_F(SceneRender, TextureOffsetMovesThePictureOnEveryRendererSharingTheMaterial) {
    // Left half red, right half blue; the quad fills the view, seen unlit.
    auto tex = std::make_shared<Texture>(2, 1);
    tex->SetPixel(0, 0, Color{1, 0, 0, 1});
    tex->SetPixel(1, 0, Color{0, 0, 1, 1});
    // Point filtering without mipmaps keeps the two texels as hard halves, with no purple blend
    // between them.
    tex->filterMode = FilterMode::Point;
    tex->mipmaps = false;
    tex->Apply();
    auto mat = Solid(Color{}, MaterialKind::Unlit);
    mat->mainTexture = tex;
    Renderer("Left", Shared(Mesh::Quad(2, 2)), mat, Vec3(-1.1f, 0, 4));
    Renderer("Right", Shared(Mesh::Quad(2, 2)), mat, Vec3(1.1f, 0, 4));
    MakeCamera(Vec3(0));
    Frame();
    // Samples the middle row in steps of a sixteenth of the width; steps 5 and 9 fall in the left
    // half of the left and right quads.
    auto quarter = [&](int i) { return Pixel(width() * i / 16, height() / 2); };
    // Each quad shows red then blue from its left edge.
    Rgb leftOfLeft = quarter(5), leftOfRight = quarter(9);
    EXPECT_GT(leftOfLeft.r, 200);
    EXPECT_GT(leftOfRight.r, 200);
    // Half the texture is one texel of two, so a sample at u 0.25 (red) now reads 0.75 (blue).
    // Samples in a quad's left half stay within 0 to 1, so the result does not hang on the wrap
    // mode.
    mat->SetTextureOffset(Material::kMainTex, Vec2(0.5f, 0));
    Frame();
    EXPECT_GT(quarter(5).b, 200) << "the shared material's offset shows on the first quad";
    EXPECT_GT(quarter(9).b, 200) << "and on the second";
    EXPECT_EQ(backend->renderer().textureUploads(), 1) << "one texture, uploaded once";
}

TEST_F(SceneRender, CamerasDrawByDepthEachInItsViewport) {
    Camera* back = MakeCamera(Vec3(0));
    back->backgroundColor = Color{1, 0, 0, 1};
    back->clearFlags = CameraClearFlags::SolidColor;
    back->depth = 0;
    Camera* front = MakeCamera(Vec3(0));
    front->backgroundColor = Color{0, 1, 0, 1};
    front->clearFlags = CameraClearFlags::SolidColor;
    // The rectangle is x, y, width, height in fractions of the window, here the right half. The
    // later camera clears only that part, so the left stays red.
    front->rect = Vec4(0.5f, 0, 0.5f, 1);
    front->depth = 1;
    Frame();
    EXPECT_EQ(Pixel(width() / 4, height() / 2).DistanceTo(Rgb{255, 0, 0}), 0);
    EXPECT_EQ(Pixel(width() * 3 / 4, height() / 2).DistanceTo(Rgb{0, 255, 0}), 0);
    // Swap the depths: the full-screen camera now covers the other.
    back->depth = 2;
    Frame();
    EXPECT_EQ(Pixel(width() * 3 / 4, height() / 2).DistanceTo(Rgb{255, 0, 0}), 0);
    // A camera whose picture ends up fully covered is still drawn and counted.
    EXPECT_EQ(backend->renderer().stats().cameras, 2);
}

TEST_F(SceneRender, ParticlesDrawAsCameraFacingQuads) {
    Camera* cam = MakeCamera(Vec3(0));
    cam->backgroundColor = Color{0, 0, 0, 1};
    GameObject* go = GameObject::Create("Sparks");
    go->transform()->localPosition = Vec3(0, 0, 6);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->shape = ParticleShape::Point;
    // No speed keeps the particles at the emitter, and no steady rate leaves the burst as the sole
    // source, so the count is exactly 20.
    ps->startSpeed = 0;
    ps->burstCount = 20;
    ps->rateOverTime = 0;
    ps->startSize = 2;
    ps->startColor = Color{1, 1, 0, 1};
    Frame(3);
    EXPECT_EQ(ps->particleCount(), 20);
    Rgb centre = Average(width() / 2 - 2, height() / 2 - 2, 4, 4);
    EXPECT_GT(centre.r, 150);
    EXPECT_GT(centre.g, 150);
    EXPECT_LT(centre.b, 60);
    EXPECT_EQ(Pixel(2, 2).Luma(), 0) << "particles stay where they are";
    EXPECT_GE(backend->renderer().stats().particles, 20);
}

TEST_F(SceneRender, FogFadesDistantSurfacesToTheFogColour) {
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 10;
    RenderSettings::fogEndDistance = 60;
    RenderSettings::fogColor = Color{1, 1, 1, 1};
    Camera* cam = MakeCamera(Vec3(0));
    cam->backgroundColor = Color{0, 0, 0, 1};
    auto red = Solid(Color{1, 0, 0, 1}, MaterialKind::Unlit);
    Renderer("Near", Shared(Mesh::Quad(4, 4)), red, Vec3(-2.2f, 0, 8));
    // At 35 the fog is (35 - 10) / (60 - 10) = 0.5, which lifts green from 0 to about 127. Red is
    // 255 in both the surface and the fog, so it does not move. The near quad at 8 lies before the
    // start and keeps its pure colour.
    Renderer("Mid", Shared(Mesh::Quad(20, 20)), red, Vec3(11, 0, 35));
    Frame();
    Rgb nearPx = Pixel(width() / 4, height() / 2);
    Rgb midPx = Pixel(width() * 3 / 4, height() / 2);
    EXPECT_EQ(nearPx.DistanceTo(Rgb{255, 0, 0}), 0) << "inside the fog's start";
    EXPECT_EQ(midPx.r, 255);
    EXPECT_GT(midPx.g, 100) << "half way into the fog, halfway to white";
    EXPECT_LT(midPx.g, 200);
}

TEST_F(SceneRender, RepeatedMeshesAreDrawnInstanced) {
    MakeSun();
    MakeCamera(Vec3(0, 30, -40), Vec3(35, 0, 0));
    auto box = Shared(Mesh::Box(Vec3(1)));
    auto wood = Solid(Color{0.4f, 0.25f, 0.1f, 1});
    auto green = Solid(Color{0.1f, 0.5f, 0.1f, 1});
    // Lays out 20 rows of 30 boxes, 2 apart, alternating between the materials. All share one mesh
    // pointer, and each colour one material, which is what lets 300 boxes go into a single draw; a
    // new material per box would break the grouping.
    for (int i = 0; i < 600; ++i)
        Renderer(i % 2 ? "Sleeper" : "Tree", box, i % 2 ? wood : green,
                 Vec3(static_cast<float>(i % 30) * 2 - 30, 0, static_cast<float>(i / 30) * 2));
    Frame();
    const auto& s = backend->renderer().stats();
    EXPECT_EQ(s.instances, 600);
    EXPECT_LE(s.drawCalls, 3) << "two mesh+material groups (and the sky, if any)";
    EXPECT_GT(s.triangles, 600 * 6) << "every box was drawn";
    // Both groups show: pixels of the green boxes and of the wooden ones (the background is blue).
    std::vector<uint8_t> px;
    ASSERT_TRUE(backend->ReadPixels(0, 0, width(), height(), px));
    int greens = 0, browns = 0;
    for (size_t i = 0; i < px.size(); i += 4) {
        int r = px[i], g = px[i + 1], b = px[i + 2];
        // The two tests exclude each other, since one needs green above red and the other red
        // above green. A blue background pixel passes neither.
        if (g > r + 20 && g > b + 20) ++greens;
        if (r > g + 10 && r > b + 20) ++browns;
    }
    EXPECT_GT(greens, 100);
    EXPECT_GT(browns, 100);
}

TEST_F(SceneRender, MeshesOutsideTheViewOrBeyondTheDrawDistanceAreNotDrawn) {
    MakeCamera(Vec3(0));
    auto box = Shared(Mesh::Box());
    auto mat = Solid(Color{});
    Renderer("Ahead", box, mat, Vec3(0, 0, 10));
    Renderer("Behind", box, mat, Vec3(0, 0, -10));
    Renderer("Far", box, mat, Vec3(0, 0, QualitySettings::drawDistance + 50));
    // Stands beside the visible box, well within view, so only the culling mask, with bit 5
    // cleared, can remove it.
    GameObject* hidden = Renderer("Hidden layer", box, mat, Vec3(1, 0, 10));
    hidden->layer = 5;
    Camera::main()->cullingMask = ~(1 << 5);
    Frame();
    // One instance means Ahead alone was drawn; any of the other three slipping through would
    // raise the count.
    EXPECT_EQ(backend->renderer().stats().instances, 1);
}
}  // namespace
}  // namespace rendertest
#endif  // RR_HAVE_WINDOW
