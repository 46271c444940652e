// Audio data models: clips, sources and the engine's list of playing voices.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/assets/assets.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/carried_state_guard.h"
#include "engine/core/time.h"
#include "engine/scene/scene_loader.h"
#include "engine/world/world.h"

namespace {
namespace fs = std::filesystem;

// A clip of exactly `seconds`, registered under `name`.
std::shared_ptr<AudioClip> MakeClip(const std::string& name, float seconds) {
    auto c = std::make_shared<AudioClip>(AudioClip::Silence(seconds, 1000));
    c->name = name;
    rr::Assets::Register(c);
    return c;
}

class AudioModelTest : public ::testing::Test {
protected:
    AudioSource* Source(const std::string& name) {
        GameObject* go = GameObject::Create(name);
        return go->AddComponent<AudioSource>();
    }
    rrtest::CarriedStateGuard carried;  // before the world: reset before it is built and after it is gone
    World world;
};

TEST_F(AudioModelTest, VolumeIsClampedToZeroToOne) {
    AudioSource* s = Source("Horn");
    for (auto [in, out] : std::vector<std::pair<float, float>>{{-1, 0}, {0, 0}, {0.35f, 0.35f}, {1, 1}, {3, 1}}) {
        s->SetVolume(in);
        EXPECT_EQ(s->volume(), out) << in;
    }
    // The playing voice follows the source's volume, clamped with the one-shot scale too.
    s->clip = MakeClip("horn", 2);
    s->SetVolume(0.5f);
    s->Play();
    s->PlayOneShot(s->clip, 4);
    world.RunFrames(1);
    ASSERT_EQ(AudioMixer::voices().size(), 2u);
    EXPECT_FLOAT_EQ(AudioMixer::voices()[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(AudioMixer::voices()[1].volume, 1.0f);
    s->SetVolume(0.1f);
    world.RunFrames(1);
    EXPECT_FLOAT_EQ(AudioMixer::voices()[0].volume, 0.1f);
    EXPECT_FLOAT_EQ(AudioMixer::voices()[1].volume, 0.4f);
}

TEST_F(AudioModelTest, OneShotOutlivesItsSourceButTheClipDoesNot) {
    AudioSource* coin = Source("Coin");
    coin->gameObject()->transform()->SetPosition(Vec3(4, 0, 9));
    coin->clip = MakeClip("hum", 10);
    coin->loop = true;
    coin->Play();
    coin->PlayOneShot(MakeClip("ding", 0.5f));
    world.RunFrames(6);  // 0.1 s
    ASSERT_EQ(AudioMixer::voices().size(), 2u);
    EXPECT_TRUE(coin->isPlaying());

    Destroy(coin->gameObject());  // picked up: gone at the end of this frame
    world.RunFrames(1);
    ASSERT_FALSE(GameObject::Find("Coin"));
    ASSERT_EQ(AudioMixer::voices().size(), 1u);  // the looping clip stopped with its source
    const AudioVoice& ding = AudioMixer::voices()[0];
    EXPECT_TRUE(ding.oneShot);
    EXPECT_EQ(ding.clip->name, "ding");
    EXPECT_EQ(ding.position, Vec3(4, 0, 9));  // where it was last heard
    EXPECT_NEAR(ding.time, 7.0 / 60, 1e-6);
    EXPECT_NEAR(ding.timeLeft(), 0.5 - 7.0 / 60, 1e-6);

    world.RunFrames(22);  // 29 frames: just short of half a second
    EXPECT_EQ(AudioMixer::voices().size(), 1u);
    world.RunFrames(2);
    EXPECT_TRUE(AudioMixer::voices().empty());  // and then it ends
}

TEST_F(AudioModelTest, ClipsPlayStopAndLoopInRealTime) {
    AudioSource* s = Source("Engine");
    s->clip = MakeClip("engine", 0.5f);
    s->Play();
    Time::timeScale = 0;  // pausing the game does not hold the sound
    world.RunFrames(15);
    EXPECT_NEAR(s->time(), 0.25, 1e-6);
    world.RunFrames(16);
    EXPECT_FALSE(s->isPlaying());  // a clip without loop ends
    Time::timeScale = 1;

    s->loop = true;
    s->pitch = 2;
    s->Play();
    world.RunFrames(61);  // twice as fast, wrapping around at the end
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), std::fmod(2.0 * 61 / 60, 0.5), 1e-6);
    AudioMixer::paused = true;
    double held = s->time();
    world.RunFrames(10);
    EXPECT_EQ(s->time(), held);
    AudioMixer::paused = false;
    s->Stop();
    EXPECT_FALSE(s->isPlaying());

    // Disabling the source stops its clip; play-on-awake starts it again when it comes back.
    s->playOnAwake = true;
    s->Play();
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    s->Play();  // not live: refused with a warning
    EXPECT_FALSE(s->isPlaying());
    s->SetEnabled(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0);
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioModelTest, ClipsFromFilesReadTheirLengthAndDecodeOnlyWhenAsked) {
    fs::path dir = fs::temp_directory_path() / ("rr_audio_" + std::to_string(::getpid()));
    fs::create_directories(dir / "sounds");
    rr::SetAssetDir(dir.string());
    // 0.25 s of 16-bit stereo at 8000 Hz: a rising ramp.
    const int rate = 8000, frames = 2000, channels = 2;
    {
        std::ofstream f(dir / "sounds" / "whistle.wav", std::ios::binary);
        auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        uint32_t data = frames * channels * 2;
        f.write("RIFF", 4);
        u32(36 + 12 + data);
        f.write("WAVE", 4);
        f.write("LIST", 4);  // a chunk readers must skip
        u32(4);
        f.write("INFO", 4);
        f.write("fmt ", 4);
        u32(16);
        u16(1);
        u16(channels);
        u32(rate);
        u32(rate * channels * 2);
        u16(channels * 2);
        u16(16);
        f.write("data", 4);
        u32(data);
        for (int i = 0; i < frames * channels; ++i) u16(static_cast<uint16_t>(i));
    }
    std::ofstream(dir / "sounds" / "bad.wav") << "not a sound";

    std::string error;
    auto horn = rr::Assets::Find<AudioClip>("whistle", error);
    ASSERT_TRUE(horn) << error;
    EXPECT_EQ(horn->frequency, rate);
    EXPECT_EQ(horn->channels, channels);
    EXPECT_DOUBLE_EQ(horn->length(), 0.25);
    EXPECT_FALSE(horn->loaded());  // headless runs never decode
    const auto& samples = horn->samples();
    ASSERT_EQ(samples.size(), static_cast<size_t>(frames * channels));
    EXPECT_EQ(samples[1234], 1234);

    EXPECT_FALSE(rr::Assets::Find<AudioClip>("bad", error));
    EXPECT_NE(error.find("bad.wav"), std::string::npos) << error;
    EXPECT_FALSE(rr::Assets::Find<AudioClip>("missing", error));
    EXPECT_NE(error.find("clip:missing"), std::string::npos) << error;
    // Built-in generated sounds need no file.
    auto beep = rr::Assets::Find<AudioClip>("beep");
    ASSERT_TRUE(beep);
    EXPECT_GT(beep->length(), 0);
    EXPECT_TRUE(beep->loaded());

    rr::SetAssetDir("");
    fs::remove_all(dir);
}
}  // namespace
