// The UI pass: elements where their RectTransform puts them at two window sizes, fills, nine-slice
// sprites, text, the looks of pressed and disabled buttons, and sprite textures that change, are
// split into regions of one texture, or are too big for the UI atlas.
#ifdef RR_HAVE_WINDOW
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "window_fixture.h"

namespace rendertest {
namespace {
// Each test draws real frames and reads the window back. The fixture makes a fresh canvas before
// each test, and the helpers hang coloured images on it by anchor, pivot, offset and size in
// canvas units. A test then changes a component, calls Frame() so that the change is drawn, and
// compares pixels with the colours it expects. That order matters throughout: pixels read before
// the next Frame() still show the old state. Screen positions count y upwards from the bottom, as
// the fill and text tests rely on.
class UiRender : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // An element with both anchors at `anchor`.
    GameObject* Element(Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size, const Color& c, GameObject* parent = nullptr) {
        // With no parent given, the element goes under the shared canvas, so SetUp must have run
        // before this is called.
        GameObject* go = GameObject::Create("Element", (parent ? parent : canvas)->transform());
        auto* rt = go->AddComponent<RectTransform>();
        // Both anchors are one point, so sizeDelta is the element's whole size rather than an
        // addition to a stretched one.
        rt->SetAnchors(anchor, anchor);
        rt->pivot = pivot;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        go->AddComponent<Image>()->color = c;
        return go;
    }
    // Anchor and pivot are both the middle and the offset is zero, so the image stays centred at
    // any window size.
    Image* CentredImage(Vec2 size, const Color& c) {
        return Element(Vec2(0.5f), Vec2(0.5f), Vec2(0), size, c)->GetComponent<Image>();
    }
    // A point at fractions of an element's screen rect.
    Rgb At(const GameObject* go, float fx, float fy) {
        // The rect is looked up on each call, so a moved or resized element is sampled where it is
        // now. Fractions are cut down to whole pixels: in a rect from x = 50 to 150, fx = 0.5
        // reads pixel 100, while fx = 1 would read pixel 150, already past the right edge.
        Rect r = RectTransform::ScreenRectOf(go);
        return Pixel(static_cast<int>(r.min.x + r.width() * fx), static_cast<int>(r.min.y + r.height() * fy));
    }
    GameObject* canvas = nullptr;
};

const Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0}, kWhite{255, 255, 255};

TEST_F(UiRender, ElementsSitWhereTheirRectTransformPutsThemAtEverySize) {
    // Red hangs from the bottom-left corner and blue from the top-right, so between them they show
    // offsets measured from opposite sides of the window.
    GameObject* red = Element(Vec2(0, 0), Vec2(0, 0), Vec2(120, 60), Vec2(300, 150), Color{1, 0, 0, 1});
    GameObject* blue = Element(Vec2(1, 1), Vec2(1, 1), Vec2(-60, -45), Vec2(240, 120), Color{0, 0, 1, 1});
    for (auto [w, h] : {std::pair(640, 360), std::pair(960, 540)}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Open(w, h);
        Frame();
        ASSERT_EQ(width(), w);
        // At 360 high the scale is 1/3: red starts at x = 40 and is 100 wide, and blue ends at 640
        // - 20 = 620. At 540 high the scale is 1/2, giving 60, 150 and 930.
        const float scale = static_cast<float>(h) / 1080.0f;  // the canvas follows the height
        Rect rr = RectTransform::ScreenRectOf(red);
        EXPECT_NEAR(rr.min.x, 120 * scale, 0.01f);
        EXPECT_NEAR(rr.width(), 300 * scale, 0.01f);
        Rect rb = RectTransform::ScreenRectOf(blue);
        EXPECT_NEAR(rb.max.x, static_cast<float>(w) - 60 * scale, 0.01f);
        EXPECT_NEAR(rb.max.y, static_cast<float>(h) - 45 * scale, 0.01f);
        for (auto [go, colour] : {std::pair(red, kRed), std::pair(blue, kBlue)}) {
            Rect r = RectTransform::ScreenRectOf(go);
            int x0 = static_cast<int>(std::lround(r.min.x)), x1 = static_cast<int>(std::lround(r.max.x));
            int y0 = static_cast<int>(std::lround(r.min.y)), y1 = static_cast<int>(std::lround(r.max.y));
            int cy = (y0 + y1) / 2, cx = (x0 + x1) / 2;
            EXPECT_EQ(Pixel(cx, cy), colour);
            // The pixels on either side of each rounded edge are left unchecked, because an edge
            // may fall inside a pixel. At 960x540 blue's top is 540 - 22.5 = 517.5, so no exact
            // colour can be expected right there.
            EXPECT_EQ(Pixel(x0 + 1, cy), colour);
            EXPECT_EQ(Pixel(x1 - 2, cy), colour);
            EXPECT_EQ(Pixel(cx, y0 + 1), colour);
            EXPECT_EQ(Pixel(cx, y1 - 2), colour);
            EXPECT_EQ(Pixel(x0 - 2, cy), kBlack);
            EXPECT_EQ(Pixel(x1 + 1, cy), kBlack);
            EXPECT_EQ(Pixel(cx, y0 - 2), kBlack);
            EXPECT_EQ(Pixel(cx, y1 + 1), kBlack);
        }
    }
}

TEST_F(UiRender, LaterSiblingsDrawOnTop) {
    CentredImage(Vec2(400, 400), Color{1, 0, 0, 1});
    Image* top = CentredImage(Vec2(200, 200), Color{0, 0, 1, 1});
    Frame();
    EXPECT_EQ(At(top->gameObject(), 0.5f, 0.5f), kBlue);
    // Index 0 makes the small blue image the first sibling, so the larger red one is now drawn
    // after it and covers it entirely.
    top->transform()->SetSiblingIndex(0);
    Frame();
    EXPECT_EQ(At(top->gameObject(), 0.5f, 0.5f), kRed);
}

TEST_F(UiRender, FilledImagesShowTheirFillAmount) {
    struct Case {
        Image::FillMethod method;
        // Origin 0 fills from the left or the bottom, origin 1 from the right or the top. A
        // vertical fill of 0.25 from origin 1 therefore covers y = 0.9 but not y = 0.6.
        int origin;
        float amount;
        float inX, inY, outX, outY;  // a point that is filled and one that is not
    };
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, 0.5f, 0.25f, 0.5f, 0.75f, 0.5f},
        {Image::FillMethod::Horizontal, 1, 0.5f, 0.75f, 0.5f, 0.25f, 0.5f},
        {Image::FillMethod::Vertical, 0, 0.25f, 0.5f, 0.1f, 0.5f, 0.4f},
        {Image::FillMethod::Vertical, 1, 0.25f, 0.5f, 0.9f, 0.5f, 0.6f},
        // Clockwise from the bottom: the first quarter is the bottom-left quadrant.
        {Image::FillMethod::Radial360, 0, 0.25f, 0.2f, 0.2f, 0.8f, 0.2f},
        {Image::FillMethod::Radial360, 0, 0.25f, 0.2f, 0.2f, 0.2f, 0.8f},
        {Image::FillMethod::Radial360, 0, 0.75f, 0.8f, 0.8f, 0.8f, 0.2f},
    };
    Image* img = CentredImage(Vec2(600, 600), Color{1, 1, 1, 1});
    img->imageType = Image::ImageType::Filled;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "method " << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount);
        // One image serves every case, so method, origin and amount are all set again before the
        // frame is drawn.
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->SetFillAmount(c.amount);
        Frame();
        EXPECT_EQ(At(img->gameObject(), c.inX, c.inY), kWhite);
        EXPECT_EQ(At(img->gameObject(), c.outX, c.outY), kBlack);
    }
    // The image still has the last case's radial fill here. An empty fill must leave even the
    // centre undrawn, and a full one must reach right into the corner.
    img->SetFillAmount(0);
    Frame();
    EXPECT_EQ(At(img->gameObject(), 0.5f, 0.5f), kBlack);
    img->SetFillAmount(1);
    Frame();
    EXPECT_EQ(At(img->gameObject(), 0.02f, 0.02f), kWhite);
}

TEST_F(UiRender, SlicedSpritesKeepTheirRoundedCorners) {
    Open(960, 540);
    Image* panel = CentredImage(Vec2(900, 300), Color{1, 1, 1, 1});
    panel->sprite = Sprite::Get("rounded");
    panel->imageType = Image::ImageType::Sliced;
    Frame();
    Rect r = RectTransform::ScreenRectOf(panel->gameObject());
    // Offsets are in pixels from the panel's bottom-left corner, not fractions, since a nine-slice
    // corner has a fixed size whatever the panel's width.
    auto px = [&](float dx, float dy) { return Pixel(static_cast<int>(r.min.x + dx), static_cast<int>(r.min.y + dy)); };
    EXPECT_EQ(px(r.width() / 2, r.height() / 2), kWhite);
    EXPECT_EQ(px(1, r.height() / 2), kWhite) << "the edges are straight";
    EXPECT_EQ(px(r.width() / 2, 1), kWhite);
    EXPECT_LT(px(1, 1).Luma(), 60) << "the corner is cut round";
    // The corner keeps its size however wide the panel: the same distance in is already inside.
    const float corner = 16 * RectTransform::ScaleOf(panel->gameObject());
    EXPECT_EQ(px(corner, corner), kWhite);
}

TEST_F(UiRender, TextIsDrawnInsideItsRectangleAsAligned) {
    Open(960, 540);
    // The box is fully transparent, so any lit pixel comes from the letters.
    GameObject* box = Element(Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(1200, 400), Color{0, 0, 0, 0});
    GameObject* label = GameObject::Create("Label", box->transform());
    auto* rt = label->AddComponent<RectTransform>();
    // Anchors at opposite corners with a zero sizeDelta make the label's rectangle exactly the
    // box's.
    rt->SetAnchors(Vec2(0), Vec2(1));
    rt->sizeDelta = Vec2(0);
    auto* text = label->AddComponent<Text>();
    text->text = "Station ahead";
    text->fontSize = 90;
    text->color = Color{1, 1, 1, 1};
    Rect r;
    // Where the lit pixels are: their count and centre, as fractions of the rect.
    auto lit = [&](int& count, Vec2& centre) {
        // Each measurement draws a new frame first, so the caller just changes the text component
        // and calls this again.
        Frame();
        r = RectTransform::ScreenRectOf(label);
        std::vector<uint8_t> px;
        // A failed ASSERT returns from the lambda alone, not from the test, and needs the lambda
        // to return void.
        ASSERT_TRUE(backend->ReadPixels(0, 0, width(), height(), px));
        count = 0;
        centre = Vec2(0);
        int outside = 0;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                if (px[(static_cast<size_t>(y) * static_cast<size_t>(width()) + static_cast<size_t>(x)) * 4] > 128) {
                    // Stray pixels are counted apart and kept out of the centre, then fail the
                    // check at the end. Every call therefore also checks that the text stays
                    // inside its rectangle.
                    if (!r.Contains(Vec2(static_cast<float>(x), static_cast<float>(y)))) {
                        ++outside;
                        continue;
                    }
                    ++count;
                    centre += (Vec2(static_cast<float>(x), static_cast<float>(y)) - r.min) / r.size();
                }
        // With nothing lit the centre stays at zero instead of dividing by zero.
        if (count) centre /= static_cast<float>(count);
        EXPECT_EQ(outside, 0);
    };
    int count = 0;
    Vec2 c;
    text->alignment = Text::Alignment::UpperLeft;
    lit(count, c);
    EXPECT_GT(count, 200) << "letters are drawn";
    EXPECT_LT(c.x, 0.35f);
    // y grows upwards, so text at the top has its centre near 1, and text at the bottom near 0.
    EXPECT_GT(c.y, 0.7f);
    text->alignment = Text::Alignment::MiddleCenter;
    lit(count, c);
    EXPECT_NEAR(c.x, 0.5f, 0.06f);
    EXPECT_NEAR(c.y, 0.5f, 0.1f);
    text->alignment = Text::Alignment::LowerRight;
    lit(count, c);
    EXPECT_GT(c.x, 0.65f);
    EXPECT_LT(c.y, 0.3f);
    // Bold letters cover more.
    text->alignment = Text::Alignment::MiddleCenter;
    int regular = 0, bold = 0;
    lit(regular, c);
    text->bold = true;
    lit(bold, c);
    // Whole-number arithmetic for "over a tenth more": 1000 regular pixels need more than 1100
    // bold ones. Both counts use the same words, size and alignment, so weight is the one
    // difference.
    EXPECT_GT(bold, regular * 11 / 10);
    // Longer lines wrap at word ends inside the rect; explicit breaks start new lines.
    text->bold = false;
    text->text = "one two three four five six seven eight nine ten eleven twelve";
    // The count is not looked at here; what matters is the check inside lit that no letter spills
    // out of the rectangle.
    lit(count, c);
    text->text = "one\ntwo";
    lit(count, c);
    EXPECT_GT(count, 100);
}

TEST_F(UiRender, ButtonsLookPressedAndDisabled) {
    // The image is white, so any darkening read back comes from the button's state and not from
    // the image's own colour.
    Image* img = CentredImage(Vec2(300, 150), Color{1, 1, 1, 1});
    auto* button = img->gameObject()->AddComponent<Button>();
    Frame();
    EXPECT_EQ(At(img->gameObject(), 0.5f, 0.5f), kWhite);
    ASSERT_TRUE(UiSystem::Press(img->gameObject()));
    Frame();
    ASSERT_TRUE(button->pressed());
    Rgb pressed = At(img->gameObject(), 0.5f, 0.5f);
    EXPECT_LT(pressed.r, 230);
    EXPECT_GT(pressed.r, 150);
    ASSERT_TRUE(UiSystem::Release(img->gameObject()));
    Frame();
    EXPECT_EQ(At(img->gameObject(), 0.5f, 0.5f), kWhite);
    // The press was released and seen to return to white first, so the darker look below is due to
    // disabling alone.
    button->interactable = false;
    Frame();
    Rgb disabled = At(img->gameObject(), 0.5f, 0.5f);
    EXPECT_LT(disabled.r, pressed.r) << "greyed and see-through over the black behind";
    EXPECT_GT(disabled.r, 40);
}

TEST_F(UiRender, TheHudIsBatchedIntoFewDraws) {
    for (int i = 0; i < 30; ++i) {
        GameObject* go = Element(Vec2(0.05f + 0.03f * static_cast<float>(i), 0.5f), Vec2(0.5f), Vec2(0), Vec2(50, 50),
                                 Color{1, 0, 0, 1});
        // Ten of the thirty images get the sprite and six get a label, mixed in sibling order, so
        // plain fills, sprites and letters have to share draw calls to stay within the limit.
        if (i % 3 == 0) go->GetComponent<Image>()->sprite = Sprite::Get("rounded");
        if (i % 5 == 0) {
            GameObject* t = GameObject::Create("Label", go->transform());
            t->AddComponent<RectTransform>()->SetAnchors(Vec2(0), Vec2(1));
            t->AddComponent<Text>()->text = "12";
        }
    }
    Frame();
    EXPECT_LE(backend->renderer().stats().uiDrawCalls, 3);
    // Guards the limit above: drawing nothing would also give few draw calls.
    EXPECT_GE(backend->renderer().stats().uiQuads, 30);
}
TEST_F(UiRender, SpriteTexturesShowTheirOwnTexelsWhenChangedSharedOrTooBigForTheAtlas) {
    // Two small textures packed side by side, two sprites cut from the halves of a third, and a
    // texture too big to pack.
    auto red = std::make_shared<Texture>(4, 4, Color{1, 0, 0, 1});
    auto blue = std::make_shared<Texture>(4, 4, Color{0, 0, 1, 1});
    auto halves = std::make_shared<Texture>(8, 4);
    // Columns 0 to 3 are yellow and 4 to 7 cyan, matching the two regions cut out below, given as
    // x, y, width and height.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) halves->SetPixel(x, y, x < 4 ? Color{1, 1, 0, 1} : Color{0, 1, 1, 1});
    for (auto* t : {red.get(), blue.get(), halves.get()}) t->Apply();
    auto big = std::make_shared<Texture>(Texture::Solid(Color{0, 1, 0, 1}, 600));
    auto image = [&](float x, float y, std::shared_ptr<Sprite> sprite) {
        Image* img = Element(Vec2(x, y), Vec2(0.5f), Vec2(0), Vec2(200, 200), Color{})->GetComponent<Image>();
        img->sprite = std::move(sprite);
        return img->gameObject();
    };
    GameObject* r = image(0.2f, 0.3f, Sprite::Create(red));
    GameObject* b = image(0.4f, 0.3f, Sprite::Create(blue));
    GameObject* yellow = image(0.2f, 0.7f, Sprite::Create(halves, Vec4(0, 0, 4, 4)));
    GameObject* cyan = image(0.4f, 0.7f, Sprite::Create(halves, Vec4(4, 0, 4, 4)));
    // Made last, so it is drawn after the four packed sprites and does not come between them,
    // which the draw count below depends on.
    GameObject* green = image(0.75f, 0.5f, Sprite::Create(big));
    Frame();
    EXPECT_EQ(At(yellow, 0.5f, 0.5f), (Rgb{255, 255, 0}));
    EXPECT_EQ(At(cyan, 0.5f, 0.5f), (Rgb{0, 255, 255}));
    EXPECT_EQ(At(green, 0.5f, 0.5f), (Rgb{0, 255, 0}));
    // Right up to their edges, textures packed together keep to their own colour.
    for (float f : {0.02f, 0.5f, 0.98f}) {
        // Four texels span the image, so 0.02 lies 0.08 of a texel from the edge, close enough for
        // smooth filtering to pull in a neighbour's colour if the packing let it.
        EXPECT_EQ(At(r, f, f), kRed) << f;
        EXPECT_EQ(At(b, f, 1 - f), kBlue) << f;
    }
    EXPECT_EQ(backend->renderer().stats().uiDrawCalls, 2) << "the atlas, then the big texture on its own";

    // Changed pixels show in the next frame.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) red->SetPixel(x, y, Color{1, 1, 1, 1});
    // The sprite and texture objects stay the same, so the renderer has to notice the new pixels
    // by itself.
    red->Apply();
    Frame();
    EXPECT_EQ(At(r, 0.5f, 0.5f), kWhite);
    // Replacing one packed texture must leave its neighbour as it was.
    EXPECT_EQ(At(b, 0.5f, 0.5f), kBlue);
}
}  // namespace
}  // namespace rendertest
#endif  // RR_HAVE_WINDOW
