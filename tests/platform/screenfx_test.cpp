// The lens-drop screen effect: the enable switch, drops landing at the set rate and drying out,
// intensity, the drop cap, paused time, and the same drops for the same seed.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_loader.h"
#include "engine/world/world.h"
#include "platform/screenfx/water_drop_effect.h"

namespace {
// Drives a water-drop effect in a small world and checks how many drops it holds, how they age and
// move, and what restarts them. Tests that concern game time step the world by frames, while those
// that need exact ages call Simulate on the effect directly, so no frame has to run. Drops build
// up inside the effect between steps and are read back through drops(). Switching the effect off
// and on is the way these tests begin a new shower.
class ScreenFxTest : public ::testing::Test {
protected:
    // Setting the lifetime variation to zero gives the drops the same life, so the counts below
    // can be worked out from rate and lifetime alone.
    WaterDropEffect* MakeEffect(bool withCamera = true) {
        GameObject* go = GameObject::Create("Camera");
        if (withCamera) go->AddComponent<Camera>();
        auto* fx = go->AddComponent<WaterDropEffect>();
        fx->lifetimeVariation = 0;
        return fx;
    }
    World world;
};

TEST_F(ScreenFxTest, TheEnableSwitchStartsADryLensAndSwitchingOffWipesIt) {
    WaterDropEffect* fx = MakeEffect();
    // Switched off before the first frame, so the 60 frames must leave both the drops and the
    // effect's clock untouched.
    fx->SetEnabled(false);
    world.RunFrames(60);
    EXPECT_TRUE(fx->drops().empty()) << "switched off: no drops";
    EXPECT_FLOAT_EQ(fx->time(), 0);

    fx->SetEnabled(true);
    world.RunFrames(60);
    EXPECT_FALSE(fx->drops().empty());
    EXPECT_NEAR(fx->time(), 1, 1e-3) << "runs on game time";
    fx->SetEnabled(false);
    EXPECT_TRUE(fx->drops().empty());
    // No frame runs between off and on, so a zero time here comes from the restart itself.
    fx->SetEnabled(true);
    EXPECT_FLOAT_EQ(fx->time(), 0) << "each shower starts over";
    const auto& sources = LensDropSource::All();  // where the window finds what to draw
    EXPECT_TRUE(std::find(sources.begin(), sources.end(), fx) != sources.end());
    EXPECT_EQ(fx->camera(), fx->GetComponent<Camera>());
}

TEST_F(ScreenFxTest, DropsLandAtTheRateTimesIntensityAndDryOut) {
    const struct {
        float intensity;
        // For example, 20 drops/s × 0.5 s × intensity 0.5 gives 5, and intensity 3 counts as 1 and
        // gives 10.
        size_t afterHalfSecond;                         // with 20 drops/s and a 1 s life
    } cases[] = {{1, 10}, {0.5f, 5}, {0, 0}, {3, 10}};  // intensity is capped at 1
    for (const auto& c : cases) {
        WaterDropEffect* fx = MakeEffect();
        fx->dropRate = 20;
        fx->dropLifetime = 1;
        fx->maxDrops = 100;
        fx->intensity = c.intensity;
        // The extra millisecond carries the last expected drop past its due time, so rounding
        // cannot leave the count one short: 20 × 0.501 is 10.02.
        fx->Simulate(0.5f + 1e-3f);
        EXPECT_EQ(fx->drops().size(), c.afterHalfSecond) << "intensity " << c.intensity;
        for (const WaterDrop& d : fx->drops()) {
            EXPECT_GE(d.position.x, 0);
            EXPECT_LE(d.position.x, 1);
            EXPECT_GE(d.size, fx->minDropSize);
            EXPECT_LE(d.size, fx->maxDropSize);
        }
        // The total is now about 1.5 s against a life of 1 s, so drops from the first half second
        // must be gone.
        fx->Simulate(1.0f);
        // In steady rain the lens holds about rate × lifetime drops; the first ones have dried.
        if (c.intensity > 0) {
            // The margin of 1.5 allows for a drop landing or drying right at the edge of the step.
            EXPECT_NEAR(static_cast<float>(fx->drops().size()), 20 * std::min(1.0f, c.intensity), 1.5f) << c.intensity;
            for (const WaterDrop& d : fx->drops()) EXPECT_LT(d.age, d.lifetime);
        }
    }
}

TEST_F(ScreenFxTest, DropsFadeAtTheEndRunDownAndNeverExceedTheCap) {
    WaterDropEffect* fx = MakeEffect();
    fx->dropRate = 200;
    fx->maxDrops = 12;
    fx->dropLifetime = 2;
    fx->fadeTime = 0.5f;
    fx->intensity = 0.8f;
    // 200 drops/s × 0.8 × 0.1 s would be 16 drops, more than the cap of 12.
    fx->Simulate(0.1f);
    ASSERT_EQ(fx->drops().size(), 12u) << "capped";
    WaterDrop d = fx->drops().front();
    d.age = 0.2f;
    EXPECT_FLOAT_EQ(fx->Opacity(d), 0.8f) << "wet: full strength at this intensity";
    // With a life of 2 s and a fade of 0.5 s, drying starts at 1.5 s; at 1.75 s half is left, and
    // 0.8 × 0.5 is 0.4.
    d.age = 1.75f;
    EXPECT_NEAR(fx->Opacity(d), 0.4f, 1e-5) << "half way through drying";
    d.age = 2;
    EXPECT_FLOAT_EQ(fx->Opacity(d), 0);

    // Taken as a copy, because the next Simulate changes the effect's own list.
    const WaterDrop heaviest =
        *std::max_element(fx->drops().begin(), fx->drops().end(),
                          [](const WaterDrop& a, const WaterDrop& b) { return a.slide < b.slide; });
    const Vec2 start = heaviest.position;
    fx->Simulate(0.5f);
    // Drops carry no identifier here, so the same one is found again by its x, which must stay
    // exactly equal while it runs down. At about 0.6 s of a 2 s life it has not dried yet.
    auto now = std::find_if(fx->drops().begin(), fx->drops().end(),
                            [&](const WaterDrop& x) { return x.position.x == start.x; });
    ASSERT_NE(now, fx->drops().end());
    EXPECT_LT(now->position.y, start.y) << "heavy drops run down";
    EXPECT_LE(fx->drops().size(), 12u);
}

TEST_F(ScreenFxTest, PausedGameStopsTheDropsUnlessTheyRunOnRealTime) {
    WaterDropEffect* scaled = MakeEffect();
    WaterDropEffect* real = MakeEffect();
    real->useUnscaledTime = true;
    Time::timeScale = 0;
    // 30 frames are half a second of real time, which only the effect on unscaled time may count.
    world.RunFrames(30);
    EXPECT_TRUE(scaled->drops().empty());
    EXPECT_FLOAT_EQ(scaled->time(), 0);
    EXPECT_FALSE(real->drops().empty());
    EXPECT_NEAR(real->time(), 0.5f, 1e-3);
}

TEST_F(ScreenFxTest, SameSeedSameDropsEveryShower) {
    WaterDropEffect* a = MakeEffect(false);
    a->Simulate(1);
    // Copied before the switch-off, which empties the effect's list.
    const std::vector<WaterDrop> first = a->drops();
    a->SetEnabled(false);
    a->SetEnabled(true);
    a->Simulate(1);
    ASSERT_EQ(a->drops().size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(a->drops()[i].position, first[i].position) << i;
    EXPECT_EQ(a->camera(), nullptr) << "no camera here: drawn over the whole window";

    WaterDropEffect* b = MakeEffect(false);
    b->randomSeed = 99;
    // The seed was changed after the component was added, so the effect is switched off and on to
    // begin a shower with it.
    b->SetEnabled(false);
    b->SetEnabled(true);
    b->Simulate(1);
    EXPECT_NE(b->drops().front().position, first.front().position) << "another seed, other drops";
}

TEST_F(ScreenFxTest, SceneDataSetsTheParameters) {
    const rr::json scene = rr::json::parse(R"({"objects": [{"name": "Cam", "components": [
        {"type": "Camera"},
        {"type": "WaterDropEffect", "enabled": false, "intensity": 0.3, "maxDrops": 9, "tint": [0.5, 0.5, 0.5, 1]}]}]})");
    std::vector<std::string> errors;
    // A failed load ends the test here, before the lookup by name that relies on the object, and
    // shows the first loader error if there is one.
    ASSERT_TRUE(rr::LoadSceneJson(scene, "test", errors)) << (errors.empty() ? "" : errors.front());
    auto* fx = GameObject::Find("Cam")->GetComponent<WaterDropEffect>();
    ASSERT_NE(fx, nullptr);
    EXPECT_FALSE(fx->enabled());
    EXPECT_FLOAT_EQ(fx->intensity, 0.3f);
    EXPECT_EQ(fx->maxDrops, 9);
    EXPECT_FLOAT_EQ(fx->tint.r, 0.5f);
}
}  // namespace
