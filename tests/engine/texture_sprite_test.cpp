// Textures and sprites: generated and file pictures by name, sprites cut from them, placeholders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/assets/assets.h"
#include "engine/carried_state_guard.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_loader.h"

namespace {
namespace fs = std::filesystem;

class TextureSpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("rr_tex_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "textures");
        fs::create_directories(dir / "sprites");
        rr::SetAssetDir(dir.string());
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    rrtest::CarriedStateGuard carried;  // a fresh start for every test
};

TEST_F(TextureSpriteTest, FilePicturesLoadBottomRowFirst) {
    // 4×2 picture: top row red, bottom row blue (files store the top row first).
    unsigned char px[4 * 2 * 4];
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            unsigned char* p = px + (y * 4 + x) * 4;
            p[0] = y == 0 ? 255 : 0;
            p[1] = 0;
            p[2] = y == 0 ? 0 : 255;
            p[3] = 255;
        }
    ASSERT_TRUE(stbi_write_png((dir / "textures" / "flag.png").c_str(), 4, 2, 4, px, 16));
    std::ofstream(dir / "textures" / "broken.png") << "not a picture";

    std::string error;
    auto flag = rr::Assets::Find<Texture>("flag", error);
    ASSERT_TRUE(flag) << error;
    EXPECT_EQ(flag->width, 4);
    EXPECT_EQ(flag->height, 2);
    EXPECT_EQ(flag->GetPixel(0, 0), (Color{0, 0, 1, 1}));  // uv v = 0 is the bottom
    EXPECT_EQ(flag->GetPixel(3, 1), (Color{1, 0, 0, 1}));
    EXPECT_GT(flag->version(), 0u);
    EXPECT_EQ(rr::Assets::Find<Texture>("flag"), flag);  // read once, then shared

    EXPECT_FALSE(rr::Assets::Find<Texture>("broken", error));
    EXPECT_NE(error.find("broken.png"), std::string::npos) << error;
    EXPECT_FALSE(rr::Assets::Find<Texture>("nothing_here", error));
    EXPECT_NE(error.find("tex:nothing_here"), std::string::npos) << error;
}

TEST_F(TextureSpriteTest, GeneratedPicturesAndEditing) {
    rr::RegisterTextureGenerator("test_grass", [] {
        return Texture::Noise(16, 3, 4, Color{0, 0.3f, 0, 1}, Color{0.2f, 0.8f, 0.2f, 1});
    });
    auto grass = rr::Assets::Find<Texture>("test_grass");
    ASSERT_TRUE(grass);
    EXPECT_EQ(grass->width, 16);
    // The same seed gives the same picture; it tiles, so sampling wraps smoothly.
    EXPECT_EQ(grass->pixels, Texture::Noise(16, 3, 4, Color{0, 0.3f, 0, 1}, Color{0.2f, 0.8f, 0.2f, 1}).pixels);
    EXPECT_NE(grass->pixels, Texture::Noise(16, 4, 4, Color{0, 0.3f, 0, 1}, Color{0.2f, 0.8f, 0.2f, 1}).pixels);

    Texture checker = Texture::Checker(8, 2);
    EXPECT_EQ(checker.GetPixel(0, 0), (Color{1, 1, 1, 1}));
    EXPECT_NE(checker.GetPixel(4, 0), checker.GetPixel(0, 0));
    EXPECT_EQ(checker.GetPixel(4, 4), checker.GetPixel(0, 0));

    Texture t(2, 1, Color{0, 0, 0, 1});
    uint64_t v = t.version();
    t.SetPixel(1, 0, Color{1, 1, 1, 1});
    t.SetPixel(5, 5, Color{1, 0, 0, 1});  // outside: ignored
    t.Apply();
    EXPECT_GT(t.version(), v);
    // Halfway between the two texel centres is the mean of both.
    t.wrapMode = WrapMode::Clamp;
    EXPECT_NEAR(t.Sample(Vec2(0.5f, 0.5f)).r, 0.5f, 0.01f);
    EXPECT_NEAR(t.Sample(Vec2(-3, 0.5f)).r, 0, 0.01f);

    Texture round = Texture::RoundedRect(32, 8);
    EXPECT_EQ(round.GetPixel(0, 0).a, 0);  // the corner is cut away
    EXPECT_EQ(round.GetPixel(16, 16).a, 1);
    // The frame is the same outline, hollow: solid along the edges, clear in the middle and the corners.
    Texture frame = Texture::RoundedFrame(32, 8, 4);
    EXPECT_EQ(frame.GetPixel(0, 0).a, 0);
    EXPECT_EQ(frame.GetPixel(16, 16).a, 0);
    EXPECT_EQ(frame.GetPixel(16, 1).a, 1);
    EXPECT_EQ(frame.GetPixel(1, 16).a, 1);
    EXPECT_EQ(frame.GetPixel(16, 8).a, 0);
}

TEST_F(TextureSpriteTest, SpritesFromFilesTexturesAndPlaceholders) {
    std::ofstream(dir / "sprites" / "button.json")
        << R"({"texture": "tex:checker", "rect": [0, 0, 32, 16], "border": [4, 4, 4, 4]})";
    std::ofstream(dir / "sprites" / "bad.json") << R"({"rect": [0, 0, 8, 8]})";

    auto button = Sprite::Get("button");
    ASSERT_TRUE(button->texture);
    EXPECT_EQ(button->pixelSize, Vec2(32, 16));
    EXPECT_EQ(button->border, Vec4(4, 4, 4, 4));
    EXPECT_TRUE(button->sliced());
    Vec4 uv = button->uvRect();
    EXPECT_FLOAT_EQ(uv.z, 32.0f / button->texture->width);
    EXPECT_FLOAT_EQ(uv.w, 16.0f / button->texture->height);

    // A texture's name alone is a sprite of the whole picture; the rounded panel is sliced.
    {
        auto circle = Sprite::Get("circle");
        EXPECT_EQ(circle->pixelSize, Vec2(circle->texture->width, circle->texture->height));
        EXPECT_FALSE(circle->sliced());
        EXPECT_TRUE(Sprite::Get("rounded")->sliced());
    }

    // Unknown or broken: a white placeholder and a warning, never null.
    for (const char* name : {"no_such_sprite", "bad"}) {
        Debug::ClearLines();
        auto s = Sprite::Get(name);
        ASSERT_TRUE(s && s->texture) << name;
        EXPECT_EQ(s->texture->GetPixel(0, 0), (Color{1, 1, 1, 1}));
        bool warned = false;
        for (auto& l : Debug::Lines()) warned |= l.rfind("[warning]", 0) == 0 && l.find(name) != std::string::npos;
        EXPECT_TRUE(warned) << name;
    }

    // In scene data a sprite not drawn yet reads as its placeholder; a broken sprite file is an error.
    std::shared_ptr<Sprite> field;
    rr::LoadContext ctx;
    ctx.file = "menu.json";
    rr::ReadValue(rr::json("sprite:button_green"), field, ctx);
    EXPECT_TRUE(ctx.errors.empty());
    ASSERT_TRUE(field);
    EXPECT_EQ(rr::WriteValue(field), "sprite:button_green");
    std::ofstream(dir / "sprites" / "torn.json") << "{";
    rr::ReadValue(rr::json("sprite:torn"), field, ctx);
    ASSERT_EQ(ctx.errors.size(), 1u);
    EXPECT_NE(ctx.errors[0].find("torn.json"), std::string::npos) << ctx.errors[0];
    field.reset();

    // Sprites nobody holds are forgotten by Prune and made again when named.
    std::weak_ptr<Sprite> weak = Sprite::Get("circle");
    Sprite::Prune();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(Sprite::Get("circle"));
    Sprite::Prune();
    EXPECT_EQ(Sprite::Get("button"), button);  // still held: kept
}
}  // namespace
