// Cosmetic animators: both texture scrollers stand still while the game is paused, the plain one
// wraps its offset into 0–1 and moves at its set speed even on a shared material, the train's one
// accumulates without wrapping; the sound switch reaches every stop_sound source within a frame;
// livery sets load from scene data.
#include "engine/audio/audio_source.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "game/dressing/scroll_texture.h"
#include "game/dressing/train_scroll_texture.h"
#include "game/menu/color_manager.h"
#include "game/menu/stop_sound.h"
#include "trackworld_fixture.h"

namespace trackworld {
namespace {
// Builds small scenes from inline JSON, lets them run for a set time and reads back what the
// components wrote to shared state: a material's texture offset, an audio source's enabled flag,
// or lists filled from scene data. Offsets are read from the material found by name, so they are
// what a renderer using that material would show. Materials and the static switches outlive a
// scene, so tests that loop over several speeds unload the scene and reset the assets before the
// next pass.
class AnimatorTest : public TrackWorldTest {
protected:
    static Vec2 OffsetOf(const std::string& mat) { return Material::Get(mat)->GetTextureOffset(Material::kMainTex); }
    // Turns seconds into frames at 60 a second. The added 0.5 rounds to the nearest frame, since
    // the cast alone cuts off: 0.5 s gives 30.5, so 30 frames.
    void Run(double seconds) { world.RunFrames(static_cast<int>(seconds * 60 + 0.5)); }
};

TEST_F(AnimatorTest, ScrollTextureWrapsIntoZeroToOne) {
    const struct {
        float x, y;
        double seconds;
        // Speed times seconds with whole turns removed: 0.5 × 3 = 1.5 becomes 0.5, and -0.25 × 1
        // becomes 0.75.
        Vec2 expected;
    } cases[] = {
        {0.5f, 0.25f, 1, {0.5f, 0.25f}},
        {0.5f, 0.25f, 3, {0.5f, 0.75f}},   // x has gone round once
        {-0.25f, 0.5f, 1, {0.75f, 0.5f}},  // backwards wraps from the top
        {0, 0, 2, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + " for " + std::to_string(c.seconds) + " s");
        // Without a fresh start, the offset the last row left on Belt could count towards this
        // one.
        world.UnloadCurrentScene();
        rr::Assets::Reset();
        Load(R"({"objects": [{"name": "Belt", "components": [
            {"type": "MeshRenderer", "materials": ["mat:Belt"]},
            {"type": "ScrollTexture", "ScrollX": )" +
             std::to_string(c.x) + R"(, "ScrollY": )" + std::to_string(c.y) + "}]}]}");
        Run(c.seconds);
        const Vec2 got = OffsetOf("Belt");
        EXPECT_NEAR(got.x, c.expected.x, 1e-3);
        EXPECT_NEAR(got.y, c.expected.y, 1e-3);
        // Compared exactly: the component and the material must hold the same value, not two that
        // drift apart by rounding.
        EXPECT_EQ(got, Comp<ScrollTexture>("/Belt")->offset());
        // The range excludes 1, and the tolerance above would let a tiny negative offset through
        // for the resting belt.
        EXPECT_TRUE(got.x >= 0 && got.x < 1 && got.y >= 0 && got.y < 1);
    }
}

TEST_F(AnimatorTest, ScrollTextureKeepsItsSpeedOnASharedMaterial) {
    // Three river pieces share one material; the picture moves at one piece's speed, not three.
    Load(R"({"objects": [
        {"name": "R1", "components": [{"type": "MeshRenderer", "materials": ["mat:River"]}, {"type": "ScrollTexture", "ScrollX": 0.1, "ScrollY": 0}]},
        {"name": "R2", "components": [{"type": "MeshRenderer", "materials": ["mat:River"]}, {"type": "ScrollTexture", "ScrollX": 0.1, "ScrollY": 0}]},
        {"name": "R3", "components": [{"type": "MeshRenderer", "materials": ["mat:River"]}, {"type": "ScrollTexture", "ScrollX": 0.1, "ScrollY": 0}]}]})");
    Run(2);
    // 0.1 × 2 s = 0.2. If each of the three pieces added its own step to the material, this would
    // read 0.6.
    EXPECT_NEAR(OffsetOf("River").x, 0.2f, 1e-3);
}

TEST_F(AnimatorTest, TrainScrollTextureAccumulatesWithoutWrapping) {
    const struct {
        float speed;
        double seconds;
        // A tenth of the speed per second: 0.5 × 10 / 10 = 0.5 and -1 × 4 / 10 = -0.4. The 5 and
        // the -0.4 would both fail if the offset wrapped.
        float expected;
    } cases[] = {{0.5f, 10, 0.5f}, {5, 10, 5}, {-1, 4, -0.4f}};
    for (const auto& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed));
        world.UnloadCurrentScene();
        rr::Assets::Reset();
        // Starts the material off zero, after the reset so that it stays set. The scroller counts
        // from its own zero and writes both parts, so 0.3 is not added and 0.7 becomes 0.
        Material::Get("Stripes")->SetTextureOffset(Material::kMainTex, Vec2(0.3f, 0.7f));
        Load(R"({"objects": [{"name": "Loco", "components": [
            {"type": "MeshRenderer", "materials": ["mat:Stripes"]},
            {"type": "Train.ScrollTexture", "scrollSpeed": )" +
             std::to_string(c.speed) + "}]}]}");
        auto* s = Comp<Train::ScrollTexture>("/Loco");
        // The scene data names no renderer, so the component must have found the one on its own
        // object, before any frame has run.
        EXPECT_EQ(s->renderer, Comp<MeshRenderer>("/Loco")) << "found on enable";
        Run(c.seconds);
        EXPECT_NEAR(s->offset, c.expected, 1e-3);
        EXPECT_EQ(OffsetOf("Stripes"), Vec2(s->offset, 0)) << "only the horizontal offset moves";
    }
}

TEST_F(AnimatorTest, PausedGameHoldsBothScrollers) {
    Load(R"({"objects": [
        {"name": "Belt", "components": [{"type": "MeshRenderer", "materials": ["mat:Belt"]}, {"type": "ScrollTexture"}]},
        {"name": "Loco", "components": [{"type": "MeshRenderer", "materials": ["mat:Stripes"]}, {"type": "Train.ScrollTexture"}]}]})");
    Run(0.5);
    const Vec2 belt = OffsetOf("Belt"), stripes = OffsetOf("Stripes");
    // Neither scroller is given a speed in this scene, so these two checks prove that the defaults
    // move at all; otherwise standing still below would mean nothing.
    EXPECT_NE(belt, Vec2(0, 0));
    EXPECT_NE(stripes, Vec2(0, 0));
    Time::timeScale = 0;
    Run(2);
    EXPECT_EQ(OffsetOf("Belt"), belt);
    EXPECT_EQ(OffsetOf("Stripes"), stripes);
    Time::timeScale = 1;
    Run(0.5);
    // Half a second before the pause and half after make twice the first distance. Had the 2 s
    // pause been caught up, it would be six times.
    EXPECT_NEAR(OffsetOf("Belt").x, belt.x * 2, 1e-3);
}

TEST_F(AnimatorTest, SoundSwitchReachesEveryStopSoundWithinAFrame) {
    // Horn lists its source before stop_sound, while Bell lists it after and sits under a parent,
    // so neither component order nor depth may matter.
    Load(R"({"objects": [
        {"name": "Horn", "components": [{"type": "AudioSource", "playOnAwake": false}, {"type": "stop_sound"}]},
        {"name": "Station", "children": [{"name": "Bell", "components": [{"type": "stop_sound"}, {"type": "AudioSource", "playOnAwake": false}]}]},
        {"name": "Free", "components": [{"type": "AudioSource", "playOnAwake": false}]}]})");
    auto enabled = [](const char* path) { return Comp<AudioSource>(path)->enabled(); };
    world.RunFrames(1);
    EXPECT_TRUE(enabled("/Horn") && enabled("/Station/Bell"));
    for (float scale : {1.0f, 0.0f}) {  // a paused game too
        SCOPED_TRACE("time scale " + std::to_string(scale));
        Time::timeScale = scale;
        // True means muted here: the sources go off while sound_ is true and come back when it is
        // false.
        UIManager::sound_ = true;
        world.RunFrames(1);
        EXPECT_FALSE(enabled("/Horn"));
        EXPECT_FALSE(enabled("/Station/Bell"));
        EXPECT_TRUE(enabled("/Free")) << "sources without stop_sound are left alone";
        // Nothing else can keep a source on while sound is off.
        Comp<AudioSource>("/Horn")->SetEnabled(true);
        // The switch has not changed since the last frame, so the source going off again shows
        // that the state is applied anew and not only on a change.
        world.RunFrames(1);
        EXPECT_FALSE(enabled("/Horn"));
        UIManager::sound_ = false;
        world.RunFrames(1);
        EXPECT_TRUE(enabled("/Horn"));
        EXPECT_TRUE(enabled("/Station/Bell"));
    }
}

TEST_F(AnimatorTest, LiverySetLoadsFromSceneData) {
    // The textures must be registered before the scene loads, because its "tex:" references look
    // them up by name.
    for (const char* t : {"liv0", "liv1", "bog0", "bog1"}) {
        auto tex = std::make_shared<Texture>(Texture::Circle(8));
        tex->name = t;
        rr::Assets::Register(tex);
    }
    Load(R"({"objects": [{"name": "ShowTrain", "components": [{"type": "color_manager",
        "train_materials": ["mat:Body", "mat:Roof"], "new_texture": ["tex:liv0", "tex:liv1"],
        "Boggy_materials": ["mat:Bogie"], "Boggy_texture": ["tex:bog0", "tex:bog1"]}]}]})");
    auto* c = Comp<color_manager>("/ShowTrain");
    // Stops the test here if the list is short, as the next line would index past its end.
    ASSERT_EQ(c->train_materials.size(), 2u);
    // The same object, not a copy: repainting a livery material has to reach whatever else uses
    // it.
    EXPECT_EQ(c->train_materials[1], Material::Get("Roof"));
    ASSERT_EQ(c->new_texture.size(), 2u);
    EXPECT_EQ(c->new_texture[1]->name, "liv1");
    ASSERT_EQ(c->Boggy_materials.size(), 1u);
    EXPECT_EQ(c->Boggy_texture[0]->name, "bog0");
}
}  // namespace
}  // namespace trackworld
