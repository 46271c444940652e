// Things that move by themselves: particle systems and looping tweens, on game time.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/render/animator.h"
#include "engine/render/particle_system.h"
#include "engine/world/world.h"

namespace {
class MotionTest : public ::testing::Test {
protected:
    World world;
};

// ---------------------------------------------------------------- particles

std::vector<Vec3> Positions(const ParticleSystem* ps) {
    std::vector<Vec3> out;
    for (auto& p : ps->particles()) out.push_back(p.position);
    return out;
}

TEST_F(MotionTest, ParticlesRestartFromTheBeginningWhenActivated) {
    GameObject* go = GameObject::Create("Smoke");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->rateOverTime = 40;
    ps->burstCount = 5;
    ps->speedVariation = 0.5f;
    ps->randomSeed = 7;
    ps->Restart();
    world.RunFrames(30);
    ASSERT_TRUE(ps->isPlaying());
    const std::vector<Vec3> firstRun = Positions(ps);
    const long long firstEmitted = ps->emittedCount();
    EXPECT_NEAR(static_cast<double>(firstEmitted), 5 + 40 * 0.5, 1.0);
    EXPECT_NEAR(ps->time(), 0.5f, 1e-4f);

    go->SetActive(false);
    world.RunFrames(20);  // nothing runs while the object is off
    EXPECT_EQ(Positions(ps), firstRun);

    go->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_EQ(ps->time(), 0);
    world.RunFrames(30);
    // The same seed from the beginning: the very same particles again.
    EXPECT_EQ(ps->emittedCount(), firstEmitted);
    EXPECT_EQ(Positions(ps), firstRun);

    // A system that does not play on awake comes back stopped and empty.
    ps->playOnAwake = false;
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
    world.RunFrames(10);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(MotionTest, ParticlesRunOnGameTime) {
    GameObject* go = GameObject::Create("Sparks");
    auto* scaled = go->AddComponent<ParticleSystem>();
    auto* unscaled = GameObject::Create("Menu")->AddComponent<ParticleSystem>();
    unscaled->useUnscaledTime = true;
    world.RunFrames(10);
    const int count = scaled->particleCount();
    const float t = scaled->time();
    const std::vector<Vec3> pos = Positions(scaled);
    ASSERT_GT(count, 0);

    Time::timeScale = 0;  // paused: the effect freezes where it is
    const float tu = unscaled->time();
    world.RunFrames(30);
    EXPECT_EQ(scaled->particleCount(), count);
    EXPECT_EQ(scaled->time(), t);
    EXPECT_EQ(Positions(scaled), pos);
    EXPECT_NEAR(unscaled->time(), tu + 0.5f, 1e-3f);  // a pause-menu effect keeps going

    Time::timeScale = 2;  // double speed: 30 frames cover a second of effect time
    world.RunFrames(30);
    EXPECT_NEAR(scaled->time(), t + 1.0f, 1e-3f);
    Time::timeScale = 1;
}

TEST_F(MotionTest, ParticleCycleLimitsAndMotion) {
    GameObject* go = GameObject::Create("Puff");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->loop = false;
    ps->duration = 1;
    ps->rateOverTime = 20;
    ps->startLifetime = 0.5f;
    ps->startSpeed = 0;
    ps->gravityModifier = 1;
    ps->shape = ParticleShape::Point;
    ps->Restart();
    ps->Simulate(0.3f);
    ASSERT_GT(ps->particleCount(), 0);
    const Particle& oldest = ps->particles().front();
    EXPECT_NEAR(oldest.velocity.y, -9.81f * oldest.age, 0.05f);  // falls under gravity
    EXPECT_LT(oldest.position.y, 0);
    ps->Simulate(0.9f);
    EXPECT_FALSE(ps->isPlaying());  // one cycle only
    EXPECT_EQ(ps->emittedCount(), 20);
    EXPECT_TRUE(ps->IsAlive());
    ps->Simulate(0.6f);
    EXPECT_FALSE(ps->IsAlive());  // the last ones died out

    // Never more than maxParticles at once; Stop ends emission but not the live particles.
    ps->loop = true;
    ps->rateOverTime = 1000;
    ps->startLifetime = 5;
    ps->maxParticles = 50;
    ps->Restart();
    ps->Simulate(1);
    EXPECT_EQ(ps->particleCount(), 50);
    ps->Stop();
    ps->Simulate(1);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 50);

    // World space leaves emitted particles behind when the emitter moves; local space carries them.
    ps->Clear();
    ps->startSpeed = 0;
    ps->gravityModifier = 0;
    ps->simulationSpace = ParticleSpace::World;
    ps->Play();
    ps->Simulate(0.1f);
    Vec3 before = ps->particles().front().position;
    go->transform()->SetPosition(Vec3(10, 0, 0));
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particles().front().position, before);
    EXPECT_NEAR((ps->SimulationToWorld() * Vec4(before, 1)).x, before.x, 1e-6f);
}

// ---------------------------------------------------------------- animator

TEST_F(MotionTest, AnimatorRunsOnlyWhileEnabled) {
    GameObject* go = GameObject::Create("Coin");
    auto* spin = go->AddComponent<Animator>();
    spin->mode = AnimatorMode::Spin;
    spin->degreesPerSecond = 90;
    const Quat rest = go->transform()->localRotation;
    world.RunFrames(60);  // one second
    EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(rest) * go->transform()->localRotation)), 90, 0.5);

    spin->SetEnabled(false);
    const Quat held = go->transform()->localRotation;
    world.RunFrames(60);
    EXPECT_EQ(go->transform()->localRotation, held);
    go->SetActive(false);
    spin->SetEnabled(true);
    world.RunFrames(60);  // enabled but on an inactive object: still nothing
    EXPECT_EQ(go->transform()->localRotation, held);
    go->SetActive(true);
    world.RunFrames(30);
    EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(held) * go->transform()->localRotation)), 45, 0.5);

    // Bob runs on scaled time, and leaves the object at rest when switched off.
    GameObject* arrow = GameObject::Create("Arrow");
    arrow->transform()->localPosition = Vec3(0, 2, 0);
    auto* bob = arrow->AddComponent<Animator>();
    bob->mode = AnimatorMode::Bob;
    bob->amplitude = 0.5f;
    bob->frequency = 1;
    world.RunFrames(15);  // a quarter cycle: the top of the swing
    EXPECT_NEAR(arrow->transform()->localPosition.y, 2.5f, 1e-3f);
    Time::timeScale = 0;
    world.RunFrames(10);
    EXPECT_NEAR(arrow->transform()->localPosition.y, 2.5f, 1e-3f);
    Time::timeScale = 1;
    bob->SetEnabled(false);
    EXPECT_EQ(arrow->transform()->localPosition, Vec3(0, 2, 0));

    GameObject* button = GameObject::Create("Button");
    auto* pulse = button->AddComponent<Animator>();
    pulse->mode = AnimatorMode::Pulse;
    pulse->amplitude = 0.2f;
    world.RunFrames(15);
    EXPECT_NEAR(button->transform()->localScale.x, 1.2f, 1e-3f);
}

}  // namespace
