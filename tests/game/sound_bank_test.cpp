// The game's synthesised sounds: every clip exists by name without any file, sounds, lasts as
// long as it should, is the same on every run, and the loops join without a click.
#include "game/art/sound_bank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/assets/assets.h"
#include "engine/audio/audio_clip.h"
#include "engine/carried_state_guard.h"
#include "engine/scene/scene_loader.h"

namespace {
class SoundBankTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty assets folder: nothing can come from a file.
        rr::SetAssetDir("/nonexistent/railrun-assets");
    }
    rrtest::CarriedStateGuard carried;  // a fresh start for every test
};

struct Expect {
    const char* name;
    double seconds;
    bool loops;
};
const Expect kSounds[] = {{"engine", 2.0, true}, {"horn", 1.2, false}, {"coin", 0.5, false},  {"crash", 1.6, false},
                          {"chime", 0.6, false}, {"rain", 4.0, true},  {"click", 0.04, false}};

double Rms(const std::vector<int16_t>& s) {
    double sum = 0;
    for (int16_t v : s) sum += double(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / double(s.size())) / 32767.0;
}

TEST_F(SoundBankTest, EveryClipIsMadeInCodeAndSounds) {
    ASSERT_EQ(art::SoundNames().size(), std::size(kSounds));
    for (const Expect& e : kSounds) {
        SCOPED_TRACE(e.name);
        std::string error;
        auto clip = rr::Assets::Find<AudioClip>(e.name, error);
        ASSERT_TRUE(clip) << error;
        EXPECT_TRUE(clip->path.empty());  // generated, not read
        EXPECT_TRUE(clip->loaded());
        EXPECT_EQ(clip->channels, 1);
        EXPECT_NEAR(clip->length(), e.seconds, 1e-3);
        const std::vector<int16_t>& s = clip->samples();
        ASSERT_EQ(static_cast<long long>(s.size()), clip->frames);

        double rms = Rms(s);
        EXPECT_GT(rms, 0.03) << "too quiet to hear";
        EXPECT_LT(rms, 0.5) << "too loud next to the other sounds";
        // Hardly any clipped samples.
        size_t clipped = 0;
        for (int16_t v : s) clipped += std::abs(int(v)) >= 32767;
        EXPECT_LT(clipped, s.size() / 1000 + 1);

        for (const auto& info : art::SoundNames()) {
            if (info.name == e.name) {
                EXPECT_EQ(info.loops, e.loops);
            }
        }
        // The biggest step between neighbouring samples inside the clip.
        int step = 0;
        for (size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(int(s[i]) - int(s[i - 1])));
        if (e.loops) {
            // Played round, the last sample runs into the first as smoothly as any two inside.
            EXPECT_LE(std::abs(int(s.back()) - int(s.front())), step);
            // ...and the loop does not fade out and in again: its ends are as loud as its middle.
            std::vector<int16_t> head(s.begin(), s.begin() + 2205),
                middle(s.begin() + long(s.size() / 2), s.begin() + long(s.size() / 2) + 2205);
            EXPECT_GT(Rms(head), 0.5 * Rms(middle));
        } else if (std::string(e.name) != "click") {
            // One-shots start and end in silence, so they never click.
            EXPECT_LT(std::abs(int(s.front())), 400);
            EXPECT_LT(std::abs(int(s.back())), 400);
        }
    }
}

TEST_F(SoundBankTest, ClipsAreTheSameOnEveryRunAndDifferFromEachOther) {
    std::vector<std::vector<int16_t>> first;
    for (const Expect& e : kSounds) first.push_back(rr::Assets::Find<AudioClip>(e.name)->samples());
    rr::Assets::Reset();  // forget them: the generators make them again
    for (size_t i = 0; i < std::size(kSounds); ++i)
        EXPECT_EQ(rr::Assets::Find<AudioClip>(kSounds[i].name)->samples(), first[i]) << kSounds[i].name;
    for (size_t i = 0; i < first.size(); ++i)
        for (size_t j = i + 1; j < first.size(); ++j) EXPECT_NE(first[i], first[j]);
    // The engine hum is low and the coin chime high: sign changes a second, halved (a pure tone's frequency).
    auto crossings = [](const std::vector<int16_t>& s) {
        size_t n = 0;
        for (size_t i = 1; i < s.size(); ++i) n += (s[i] >= 0) != (s[i - 1] >= 0);
        return double(n) / (double(s.size()) / art::kSoundRate) / 2;
    };
    EXPECT_LT(2 * crossings(first[0]), crossings(first[2]));
    EXPECT_GT(crossings(first[2]), 800);
}
}  // namespace
