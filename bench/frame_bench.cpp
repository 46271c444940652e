// One headless frame of a scene full of small behaviours: the cost of the frame loop itself.
#include <benchmark/benchmark.h>

#include "engine/core/time.h"
#include "engine/world/world.h"

namespace {
// A typical small Update: turn a little and drift along the forward axis.
class Spinner : public Behaviour {
public:
    float speed = 1.5f;
    float travelled = 0;
    void Update() override {
        Transform* t = transform();
        t->Rotate(Vec3(0, 45.0f * Time::deltaTime, 0));
        t->localPosition += t->forward() * (speed * Time::deltaTime);
        travelled += speed * Time::deltaTime;
    }
};

void BM_HeadlessFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World world;
    // Groups of ten under a parent, as a level's props are laid out.
    GameObject* group = nullptr;
    for (int i = 0; i < count; ++i) {
        if (i % 10 == 0) group = GameObject::Create("Group");
        GameObject* g = GameObject::Create("Prop", group->transform());
        g->transform()->localPosition = Vec3(static_cast<float>(i), 0, 0);
        g->AddComponent<Spinner>();
    }
    world.RunFrames(2);  // past Start
    for (auto _ : state) world.Frame(1.0 / 60.0);
    float sum = 0;
    for (Spinner* s : FindObjectsOfType<Spinner>()) sum += s->travelled;
    benchmark::DoNotOptimize(sum);
    state.counters["behaviours"] = count;
}
BENCHMARK(BM_HeadlessFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
