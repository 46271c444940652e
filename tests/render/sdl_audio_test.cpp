// Sound through SDL_mixer, heard through SDL's "disk" driver: what the mixer plays is written to a
// file, so the tests read back the samples the player would have heard.
#ifdef RR_HAVE_WINDOW
#include "backend/sdl/sdl_audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/assets/assets.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/carried_state_guard.h"
#include "engine/core/game_object.h"
#include "engine/world/world.h"

namespace {
namespace fs = std::filesystem;

// The disk driver writes each mixed buffer, then waits; a short wait runs the device several
// times faster than real time, so a test hears seconds of sound in a fraction of one.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = fs::temp_directory_path() / ("rr_audio_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "4", 1);
    }
    void TearDown() override {
        audio.reset();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        fs::remove(file);
    }

    AudioSource* Source(const std::string& name, const std::string& clip, bool loop, float volume) {
        AudioSource* s = GameObject::Create(name)->AddComponent<AudioSource>();
        s->clip = rr::Assets::Find<AudioClip>(clip);
        s->loop = loop;
        s->SetVolume(volume);
        return s;
    }
    // One frame of the game, then the backend's audio step.
    void Frame() {
        world.RunFrames(1);
        audio->Update();
    }
    // Frames (stereo sample pairs) written to the file so far.
    size_t Written() const { return fs::exists(file) ? fs::file_size(file) / 4 : 0; }
    // Lets the device write at least `frames` more frames (however busy the machine is); returns
    // where the file stood when the wait began.
    size_t Play(size_t frames) const {
        const size_t from = Written();
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Written() < from + frames && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return from;
    }
    void Open() {
        audio = std::make_unique<SdlAudio>();
        ASSERT_TRUE(audio->open()) << audio->error();
        ASSERT_EQ(audio->frequency(), 44100);
        ASSERT_EQ(audio->channels(), 2);
    }
    // Closes the device (flushing the file) and reads back every sample.
    std::vector<int16_t> Recording() {
        audio.reset();
        std::ifstream in(file, std::ios::binary);
        std::vector<int16_t> s(fs::file_size(file) / 2);
        in.read(reinterpret_cast<char*>(s.data()), static_cast<std::streamsize>(s.size() * 2));
        return s;
    }
    // Loudness of frames [from, to).
    static double Rms(const std::vector<int16_t>& s, size_t from, size_t to) {
        EXPECT_LE(to * 2, s.size());
        EXPECT_LT(from, to);
        double sum = 0;
        for (size_t i = from * 2; i < to * 2 && i < s.size(); ++i) sum += double(s[i]) * s[i];
        return std::sqrt(sum / double((to - from) * 2));
    }

    rrtest::CarriedStateGuard carried;  // before the world: reset before it is built and after it is gone
    World world;
    fs::path file;
    std::unique_ptr<SdlAudio> audio;
};

// Margin past a change before its effect is surely in the file: the file's own write buffer plus
// the buffer being mixed.
constexpr size_t kSettle = 8192;

TEST_F(SdlAudioTest, EngineSoundGrowsLouderWithItsVolume) {
    Open();
    AudioSource* engine = Source("Engine", "engine", true, 0.15f);
    engine->Play();
    Frame();  // seen a frame late, the loop starts 1/60 s in and still runs through all of its samples
    EXPECT_EQ(audio->VoiceCount(), 1);
    Play(3 * kSettle);
    const size_t quiet = Written();

    // The game raises the volume as the train speeds up; the next frame carries it to the mixer.
    engine->SetVolume(0.9f);
    Frame();
    const size_t change = Play(3 * kSettle);
    for (int i = 0; i < 3; ++i) Frame();  // a looping voice plays on, frame after frame
    EXPECT_EQ(audio->PlayingChannels(), 1);

    std::vector<int16_t> s = Recording();
    ASSERT_GE(quiet, 2 * kSettle);
    ASSERT_GE(s.size() / 2, change + 2 * kSettle);
    double before = Rms(s, quiet - kSettle, quiet);
    double after = Rms(s, change + kSettle, change + 2 * kSettle);
    EXPECT_GT(before, 100.0) << "the quiet engine is still heard";
    EXPECT_GT(after, 4.0 * before);
    EXPECT_LT(after, 8.0 * before);  // about 0.9 / 0.15: volume is linear
}

TEST_F(SdlAudioTest, OneShotPlaysOnAfterItsSourceIsDestroyed) {
    Open();
    AudioSource* coin = Source("Coin", "engine", true, 1.0f);
    coin->Play();
    coin->PlayOneShot(rr::Assets::Find<AudioClip>("horn"));
    Frame();
    EXPECT_EQ(audio->VoiceCount(), 2);
    EXPECT_EQ(audio->PlayingChannels(), 2);

    Destroy(coin->gameObject());  // picked up
    Frame();
    ASSERT_EQ(AudioMixer::voices().size(), 1u);
    EXPECT_EQ(audio->VoiceCount(), 1);      // the loop stopped with its source, the one-shot did not
    const size_t gone = Play(2 * kSettle);  // under half of the horn's 53,000 frames
    const size_t later = Written();

    // Once the one-shot's voice ends, its channel is let go and the output falls silent.
    world.RunSeconds(1.3);
    audio->Update();
    EXPECT_TRUE(AudioMixer::voices().empty());
    EXPECT_EQ(audio->VoiceCount(), 0);
    EXPECT_EQ(audio->PlayingChannels(), 0);
    const size_t ended = Play(2 * kSettle);
    const size_t end = Written();

    std::vector<int16_t> s = Recording();
    ASSERT_GE(later, gone + 2 * kSettle);
    EXPECT_GT(Rms(s, gone + kSettle, later), 300.0) << "the horn plays on";
    ASSERT_GE(end, ended + 2 * kSettle);
    EXPECT_EQ(Rms(s, ended + kSettle, end), 0.0);
}

TEST_F(SdlAudioTest, StoppedLoopFallsSilentAndPauseHoldsEverything) {
    Open();
    AudioSource* rain = Source("Rain", "rain", true, 1.0f);
    rain->Play();
    audio->Update();  // as a frame's render step sees a sound started in that frame: from its start
    AudioMixer::paused = true;
    Frame();
    const size_t paused = Play(2 * kSettle), pausedEnd = Written();
    AudioMixer::paused = false;
    Frame();
    const size_t resumed = Play(2 * kSettle), resumedEnd = Written();
    rain->Stop();
    Frame();
    EXPECT_EQ(audio->VoiceCount(), 0);
    const size_t stopped = Play(2 * kSettle), stoppedEnd = Written();

    std::vector<int16_t> s = Recording();
    EXPECT_EQ(Rms(s, paused + kSettle, pausedEnd), 0.0);
    EXPECT_GT(Rms(s, resumed + kSettle, resumedEnd), 100.0);
    EXPECT_EQ(Rms(s, stopped + kSettle, stoppedEnd), 0.0);
}

TEST_F(SdlAudioTest, PitchChangesHowLongASoundLasts) {
    // A half-second tone played alone: the span of sound in the file is its length over the pitch.
    for (float pitch : {1.0f, 2.0f, 0.5f}) {
        SCOPED_TRACE(pitch);
        Open();
        auto tone = std::make_shared<AudioClip>(AudioClip::Tone(440, 0.5f, 0.5f, 22050));
        AudioSource* s = Source("Beeper", "silence", false, 1.0f);
        s->pitch = pitch;
        s->PlayOneShot(tone);
        audio->Update();  // heard from its first sample (a frame later it would start 1/60 s in)
        Play(static_cast<size_t>(44100 * 0.5 / pitch) + 2 * kSettle);
        std::vector<int16_t> rec = Recording();
        size_t first = rec.size(), last = 0;
        for (size_t i = 0; i < rec.size(); ++i)
            if (rec[i] != 0) {
                first = std::min(first, i);
                last = i;
            }
        ASSERT_LT(first, last);
        double seconds = double(last - first) / 2 / 44100;
        EXPECT_NEAR(seconds, 0.5 / pitch, 0.02 / pitch);
        Destroy(s->gameObject());
        world.RunSeconds(1.1);
    }
}

// Sign changes of the left channel over frames [from, to): twice the tone's frequency per second.
size_t Crossings(const std::vector<int16_t>& s, size_t from, size_t to) {
    size_t n = 0;
    for (size_t i = from + 1; i < to && i * 2 < s.size(); ++i)
        if ((s[i * 2] >= 0) != (s[(i - 1) * 2] >= 0)) ++n;
    return n;
}

TEST_F(SdlAudioTest, LoopFollowsPitchAsItPlays) {
    Open();
    auto hum = std::make_shared<AudioClip>(AudioClip::Tone(441, 1.0f, 0.5f, 22050));
    hum->name = "hum";
    AudioSource* s = GameObject::Create("Hum")->AddComponent<AudioSource>();
    s->clip = hum;
    s->loop = true;
    s->Play();
    audio->Update();
    const size_t low = Play(2 * kSettle);
    s->pitch = 2;  // an engine revving up
    Frame();
    EXPECT_EQ(audio->PlayingChannels(), 1);
    const size_t high = Play(2 * kSettle);
    std::vector<int16_t> rec = Recording();
    // 441 Hz: 2 × 441 sign changes a second, 8192 frames ≈ 0.186 s.
    EXPECT_NEAR(double(Crossings(rec, low + 4096, low + 4096 + kSettle)), 2 * 441 * 8192 / 44100.0, 8);
    EXPECT_NEAR(double(Crossings(rec, high + kSettle, high + 2 * kSettle)), 4 * 441 * 8192 / 44100.0, 12);
}

TEST_F(SdlAudioTest, ClipsAreConvertedOnceAndLetGoWhenUnused) {
    Open();
    auto chime = std::make_shared<AudioClip>(AudioClip::Tone(990, 0.3f));
    AudioSource* a = Source("A", "silence", false, 1.0f);
    AudioSource* b = Source("B", "silence", false, 1.0f);
    a->PlayOneShot(chime);
    b->PlayOneShot(chime);
    a->PlayOneShot(chime, 0.5f);
    Frame();
    EXPECT_EQ(audio->VoiceCount(), 3);
    EXPECT_EQ(audio->CachedClips(), 1u);
    world.RunSeconds(0.5);  // the chimes end
    chime.reset();          // nobody holds the clip any more
    audio->Update();
    EXPECT_EQ(audio->VoiceCount(), 0);
    EXPECT_EQ(audio->CachedClips(), 0u);
}

TEST(SdlAudioDevice, MissingDeviceMeansSilenceNotFailure) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    {
        World world;
        SdlAudio audio;
        EXPECT_FALSE(audio.open());
        EXPECT_FALSE(audio.error().empty());
        GameObject::Create("Horn")->AddComponent<AudioSource>()->PlayOneShot(
            std::make_shared<AudioClip>(AudioClip::Tone(300, 0.2f)));
        world.RunFrames(1);
        audio.Update();
        EXPECT_EQ(audio.VoiceCount(), 0);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudio dummy;
    EXPECT_TRUE(dummy.open()) << dummy.error();
}
}  // namespace
#endif
