// Station parking: the gauge filled by time spent inside parking zones, the win when it is full,
// what does not count, and the self-running fill gauge. A level without its HUD or gauge is refused
// at load (track_load_checks_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "game/level/game_hud_controller.h"
#include "game/station/parking_filler.h"
#include "game/station/parking_point.h"
#include "track_fixture.h"

namespace {
/// Counts the physics steps a zone spends with a "junction" collider inside after the first.
class StayCounter : public Behaviour {
public:
    int stays = 0;
    void OnTriggerStay(Collider* other) override { stays += other->gameObject()->CompareTag("junction"); }
};

/// Moves its object along +x each physics step.
class Roller : public Behaviour {
public:
    float speed = 0;
    void FixedUpdate() override { transform()->Translate(Vec3(speed * Time::fixedDeltaTime, 0, 0)); }
};

using tracktest::kAway;
constexpr float kPerStep = 0.2f * 0.02f;

class ParkingTest : public tracktest::TrackTest {
public:
    void SetUp() override {
        hud = GameObject::Create("Hud")->AddComponent<GameHudController>();
        gauge = GameObject::Create("Parking", hud->transform());
        image = gauge->AddComponent<Image>();
        image->imageType = Image::ImageType::Filled;
        image->SetFillAmount(0);
        gauge->SetActive(false);
        hud->parking = gauge;
        zone = Zone("Station", Vec3(0));
        sensor = Body("Sensor", "junction");
    }
    /// A 4 m parking zone with a counter of its stays.
    StayCounter* Zone(const std::string& name, const Vec3& at) {
        GameObject* go = Volume(name, at);
        go->AddComponent<ParkingPoint>();
        return go->AddComponent<StayCounter>();
    }
    /// Wins so far: the HUD pays 100 coins for each.
    static int Parked() { return Util::GetCoins() / 100; }
    /// Steps until the level is won or `limit` steps have run; returns the steps run.
    int StepsUntilWon(int limit) {
        int n = 0;
        while (Parked() == 0 && n < limit) {
            Steps();
            ++n;
        }
        if (Parked() > 0 && parkedAt < 0) parkedAt = Time::fixedTime;
        return n;
    }

    GameHudController* hud = nullptr;
    double parkedAt = -1;  ///< physics time of the first win
    GameObject* gauge = nullptr;
    Image* image = nullptr;
    StayCounter* zone = nullptr;
    GameObject* sensor = nullptr;
};

TEST_F(ParkingTest, ATrainThatStopsInsideWinsAfterFiveSecondsOfPhysicsTime) {
    Put(sensor, Vec3(0));
    Steps();  // the step it enters
    EXPECT_EQ(image->fillAmount(), 0.0f);
    const double start = Time::fixedTime;
    EXPECT_EQ(StepsUntilWon(1000), 250);
    EXPECT_NEAR(parkedAt - start, 5.0, 1e-6);
    EXPECT_EQ(image->fillAmount(), 1.0f);
    EXPECT_TRUE(gauge->activeSelf());
    EXPECT_EQ(Time::timeScale, 0) << "the HUD froze the level";
    world.RunSeconds(3.0);
    EXPECT_EQ(Parked(), 1) << "time stands still after the win";
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ParkingTest, OnlyTimeInsideCountsNotSpeed) {
    struct Case {
        const char* what;
        float speed;  // m/s along x, from 6 m before the zone's centre
        bool wins;
    };
    // The sensor overlaps the 4 m zone over 5 m of travel.
    const std::vector<Case> cases = {
        {"rolling through at 4 m/s", 4.0f, false},
        {"crawling through at 0.8 m/s", 0.8f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image->SetFillAmount(0);
        gauge->SetActive(false);
        zone->stays = 0;
        Put(sensor, Vec3(-6, 0, 0));
        Roller* roller = sensor->AddComponent<Roller>();
        roller->speed = c.speed;
        StepsUntilWon(static_cast<int>(12.0f / c.speed / 0.02f));
        Destroy(roller);
        const float insideSeconds = zone->stays * 0.02f;
        EXPECT_EQ(Parked() > 0, c.wins);
        EXPECT_TRUE(gauge->activeSelf());
        if (c.wins) {
            EXPECT_EQ(zone->stays, 250);
        } else {
            EXPECT_NEAR(insideSeconds, 5.0f / c.speed, 0.05f);
            EXPECT_NEAR(image->fillAmount(), 0.2f * insideSeconds, 1e-4f);
            // Gone past the zone: the part-filled gauge stays as it is.
            const float fill = image->fillAmount();
            Put(sensor, kAway);
            Steps(20);
            EXPECT_EQ(image->fillAmount(), fill);
            EXPECT_TRUE(gauge->activeSelf());
        }
        Put(sensor, kAway);
        Time::timeScale = 1;
        Util::SetCoins(0);
        Steps();
    }
}

TEST_F(ParkingTest, LeavingAndComingBackKeepsTheFill) {
    StayCounter* other = Zone("OtherStation", Vec3(100, 0, 0));
    struct Case {
        const char* what;
        Vec3 comeBackTo;
    };
    for (const Case& c : {Case{"the same zone", Vec3(0)}, Case{"another zone", Vec3(100, 0, 0)}}) {
        SCOPED_TRACE(c.what);
        image->SetFillAmount(0);
        Util::SetCoins(0);
        Time::timeScale = 1;
        Put(sensor, Vec3(0));
        Steps(101);  // enter, then 100 steps inside
        EXPECT_NEAR(image->fillAmount(), 100 * kPerStep, 1e-5f);
        Put(sensor, kAway);
        Steps(50);
        EXPECT_NEAR(image->fillAmount(), 100 * kPerStep, 1e-5f);
        EXPECT_TRUE(gauge->activeSelf());
        Put(sensor, c.comeBackTo);
        Steps();  // entering adds nothing
        EXPECT_EQ(StepsUntilWon(1000), 150);
        Put(sensor, kAway);
        Time::timeScale = 1;
        Steps();
    }
    EXPECT_GT(other->stays, 0);
}

TEST_F(ParkingTest, TwoSensorsInsideFillTwiceAsFast) {
    GameObject* second = Body("SecondSensor", "junction");
    Put(sensor, Vec3(0));
    Put(second, Vec3(0.5f, 0, 0));
    Steps();
    EXPECT_EQ(StepsUntilWon(1000), 125);
}

TEST_F(ParkingTest, CollidersWithoutTheJunctionTagDoNothing) {
    sensor->tag = "Player";
    GameObject* car = Body("Car", "Untagged");
    GameObject* coin = Body("Coin", "coins");
    for (GameObject* g : {sensor, car, coin}) Put(g, Vec3(0));
    Steps(400);
    EXPECT_EQ(image->fillAmount(), 0.0f);
    EXPECT_FALSE(gauge->activeSelf());
    EXPECT_EQ(Parked(), 0);
}

TEST_F(ParkingTest, NothingFillsWhilePaused) {
    Put(sensor, Vec3(0));
    Steps(11);
    const float fill = image->fillAmount();
    EXPECT_NEAR(fill, 10 * kPerStep, 1e-6f);
    Time::timeScale = 0;
    world.RunSeconds(10.0);
    EXPECT_EQ(image->fillAmount(), fill);
    Time::timeScale = 1;
    Steps();
    EXPECT_NEAR(image->fillAmount(), 11 * kPerStep, 1e-6f);
}

// ---------------------------------------------------------------- the self-running gauge

TEST_F(ParkingTest, AFillerEmptiesOnEnableAndSwitchesItselfOffWhenFull) {
    GameObject* flash = GameObject::Create("Flash");
    flash->SetActive(false);
    auto* picture = flash->AddComponent<Image>();
    picture->SetFillAmount(0.7f);
    auto* filler = flash->AddComponent<ParkingFiller>();
    filler->parking = picture;

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first run" : "enabled again");
        flash->SetActive(true);
        EXPECT_EQ(picture->fillAmount(), 0.0f);
        EXPECT_TRUE(filler->coolingDown);
        int frames = 0;
        while (flash->activeSelf() && frames < 60) {
            world.Frame(1.0 / 60.0);
            ++frames;
        }
        EXPECT_LE(frames, 5) << "15 per second fills in about a fifteenth of a second";
        EXPECT_GE(frames, 4);
        EXPECT_EQ(picture->fillAmount(), 1.0f);
        EXPECT_TRUE(filler->coolingDown) << "never cleared";
    }

    // In a paused game it waits.
    Time::timeScale = 0;
    flash->SetActive(true);
    world.RunFrames(30);
    EXPECT_TRUE(flash->activeSelf());
    EXPECT_EQ(picture->fillAmount(), 0.0f);
}
}  // namespace
