// One headless frame of a level with many coins and one moving train: the physics step must cost
// what the train's neighbourhood costs, whatever the number of coins in the level.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/world/world.h"

namespace {

constexpr float kRowSpacing = 2.0f;  // metres between coin rows along the track
constexpr int kLanes = 3;            // coins side by side in a row
constexpr float kLoop = 200.0f;      // the train runs this stretch over and over

/// A coin's script: counts the times it was collected.
class BenchCoin : public Behaviour {
public:
    int hits = 0;
    void OnTriggerEnter(Collider*) override { ++hits; }
};

/// Drives the train down the track and counts what it meets.
class BenchTrain : public Behaviour {
public:
    float speed = 20;
    long long enters = 0;
    void FixedUpdate() override {
        Vec3 p = transform()->position() + Vec3(0, 0, speed * Time::deltaTime);
        if (p.z > kLoop) p.z = 0;
        transform()->SetPosition(p);
    }
    void OnTriggerEnter(Collider*) override { ++enters; }
};

/// Builds the level: `coins` sphere triggers in rows along +z, and the train at the start.
BenchTrain* BuildLevel(int coins) {
    GameObject* track = GameObject::Create("Coins");
    for (int i = 0; i < coins; ++i) {
        GameObject* c = GameObject::Create("Coin", track->transform());
        int row = i / kLanes;
        int lane = i % kLanes;
        c->transform()->SetPosition(Vec3((lane - 1) * 1.5f, 0.5f, row * kRowSpacing));
        auto* s = c->AddComponent<SphereCollider>();
        s->radius = 0.5f;
        s->isTrigger = true;
        c->AddComponent<BenchCoin>();
    }
    GameObject* train = GameObject::Create("Train");
    train->AddComponent<Rigidbody>();
    auto* box = train->AddComponent<BoxCollider>();
    box->size = Vec3(3, 2, 8);
    box->center = Vec3(0, 1, 0);
    return train->AddComponent<BenchTrain>();
}

// Frames of `frameTime` seconds over a level of range(0) coins.
void RunLevel(benchmark::State& state, double frameTime) {
    auto world = std::make_unique<World>();
    BenchTrain* train = BuildLevel(static_cast<int>(state.range(0)));
    world->RunFrames(3);  // the coins settle into the broadphase
    for (auto _ : state) world->Frame(frameTime);
    state.counters["enters/frame"] =
        benchmark::Counter(static_cast<double>(train->enters) / static_cast<double>(state.iterations()));
    world.reset();
}

/// The headless frame of 1/60 s: a physics step in five frames of six.
void BM_HeadlessFrame(benchmark::State& state) { RunLevel(state, 1.0 / 60.0); }
BENCHMARK(BM_HeadlessFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// A frame of exactly one fixed step, so every frame pays for a physics step.
void BM_FrameWithStep(benchmark::State& state) { RunLevel(state, Time::fixedDeltaTime); }
BENCHMARK(BM_FrameWithStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
