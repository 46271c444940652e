// Frames of a level-sized scene drawn by the window backend at 1280×720: thousands of sleepers and
// a hundred trees (instanced), a six-part train, a terrain grid, smoke and a HUD of about thirty
// elements with text. Run it under xvfb-run (or with SDL_VIDEODRIVER=offscreen) to measure the
// software renderer. Counters: median and 99th-percentile frame time (logic + rendering), draw
// calls and instances per frame. RR_BENCH_QUALITY picks the quality level (default Medium);
// RR_BENCH_SHOT=FILE saves the last frame as a PNG.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/world/world.h"

#ifdef RR_HAVE_WINDOW
#include <chrono>

#include "backend/sdl/sdl_backend.h"
#include "engine/assets/assets.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {
// Every call makes a new Material. Callers that place many objects keep the returned pointer and
// pass it to each renderer, so sleepers, trees and coins each share one material and stay eligible
// for instancing.
std::shared_ptr<Material> Lit(const Color& c, std::shared_ptr<Texture> tex = nullptr, Vec2 tiling = Vec2(1)) {
    auto m = std::make_shared<Material>(MaterialKind::Lit, c);
    m->mainTexture = std::move(tex);
    m->mainTextureScale = tiling;
    return m;
}

// Position and scale are local to `parent`, or to the world when it is null. The mesh and material
// are held by shared pointer, so editing either later changes every object built from it.
GameObject* Renderer(const std::string& name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, Vec3 pos,
                     Transform* parent = nullptr, Vec3 scale = Vec3(1)) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->localPosition = pos;
    go->transform()->localScale = scale;
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->SetSharedMaterial(std::move(mat));
    return go;
}

// Both anchors sit on one point of the parent, given as a fraction from 0 to 1, so `size` is the
// full size of the box and `pos` an offset from that point. The sprite may be null for a plain
// rectangle.
GameObject* UiBox(GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size, const Color& c, std::shared_ptr<Sprite> s) {
    GameObject* go = GameObject::Create("Box", parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    auto* img = go->AddComponent<Image>();
    img->color = c;
    img->sprite = std::move(s);
    // The null test comes first because the bar elements pass no sprite. Sliced drawing lets one
    // "rounded" sprite serve boxes as different as 700×100 and 220×110 without stretching its
    // corners.
    if (img->sprite && img->sprite->sliced()) img->imageType = Image::ImageType::Sliced;
    return go;
}

// Anchors from 0 to 1 with a zero sizeDelta stretch the label over its whole parent, so centred
// text follows the box at whatever size it has. It is not a raycast target, which leaves the
// pointer to the box beneath.
void UiLabel(GameObject* parent, const std::string& text, int size) {
    GameObject* go = GameObject::Create("Label", parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(Vec2(0), Vec2(1));
    rt->sizeDelta = Vec2(0);
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = Text::Alignment::MiddleCenter;
    t->raycastTarget = false;
}

// A level's worth of content along a straight line running down +z.
void BuildLevelScene() {
    const float length = 2000;
    // The plane is 400 longer than the line and centred on it, so the ground runs on for 200 past
    // each end.
    auto ground = std::make_shared<Mesh>(Mesh::Plane(600, length + 400, 60, 200));
    ground->MarkChanged();
    auto grass = std::make_shared<Texture>(
        Texture::Noise(128, 7, 8, Color{0.25f, 0.45f, 0.18f, 1}, Color{0.4f, 0.6f, 0.25f, 1}));
    grass->Apply();
    GameObject* terrain =
        Renderer("Terrain", ground, Lit(Color{}, grass, Vec2(40, 120)), Vec3(0, -0.4f, length * 0.5f));
    // The ground only receives shadows: as a caster it would fill the whole shadow map.
    terrain->GetComponent<MeshRenderer>()->castShadows = false;

    // Sleepers and rails share this one box and get their dimensions from localScale. A separate
    // mesh for each would defeat the instancing this scene is meant to exercise.
    auto box = std::make_shared<Mesh>(Mesh::Box());
    box->MarkChanged();
    auto ballast = std::make_shared<Mesh>(Mesh::Box(Vec3(4, 0.35f, length)));
    ballast->MarkChanged();
    Renderer("Ballast", ballast, Lit(Color{0.46f, 0.43f, 0.39f, 1}), Vec3(0, -0.2f, length * 0.5f));
    auto sleeperMat = Lit(Color{0.36f, 0.25f, 0.16f, 1});
    GameObject* sleepers = GameObject::Create("Sleepers");
    // A step of 0.65 over 2000 gives about 3077 sleepers, by far the largest group of renderers in
    // the scene.
    for (float z = 0; z < length; z += 0.65f)
        Renderer("Sleeper", box, sleeperMat, Vec3(0, 0, z), sleepers->transform(), Vec3(2.5f, 0.14f, 0.24f));
    auto railMat = Lit(Color{0.62f, 0.63f, 0.66f, 1});
    railMat->smoothness = 0.8f;
    for (float x : {-0.72f, 0.72f})
        Renderer("Rail", box, railMat, Vec3(x, 0.15f, length * 0.5f), nullptr, Vec3(0.07f, 0.15f, length));

    auto trunk = std::make_shared<Mesh>(Mesh::Cylinder(0.2f, 2, 8));
    trunk->MarkChanged();
    auto crown = std::make_shared<Mesh>(Mesh::Cone(1.6f, 4.5f, 10));
    crown->MarkChanged();
    auto bark = Lit(Color{0.4f, 0.27f, 0.15f, 1}), leaves = Lit(Color{0.16f, 0.42f, 0.18f, 1});
    // Trees alternate sides, and their distance comes from arithmetic instead of a random source,
    // so every run draws the same scene. The remainder is 0 to 22, giving 8 to 30 from the track:
    // i = 3 gives 111 % 23 = 19, so x = 27 and z = 60.
    for (int i = 0; i < 100; ++i) {
        float z = static_cast<float>(i) * 20.0f;
        float x = (i % 2 ? 1.0f : -1.0f) * (8.0f + static_cast<float>((i * 37) % 23));
        GameObject* tree = GameObject::Create("Tree");
        tree->transform()->localPosition = Vec3(x, 0, z);
        Renderer("Trunk", trunk, bark, Vec3(0, 1, 0), tree->transform());
        Renderer("Crown", crown, leaves, Vec3(0, 2.5f, 0), tree->transform());
    }
    auto coinMesh = std::make_shared<Mesh>(Mesh::Cylinder(0.4f, 0.08f, 16));
    coinMesh->MarkChanged();
    auto gold = Lit(Color{1, 0.8f, 0.2f, 1});
    gold->emission = Color{0.2f, 0.15f, 0.0f, 1};
    for (int i = 0; i < 200; ++i) Renderer("Coin", coinMesh, gold, Vec3(0, 1.2f, 30.0f + static_cast<float>(i) * 8));

    // The train: a locomotive and five wagons, each one mesh with a body and a roof range.
    GameObject* train = GameObject::Create("Train");
    // No script moves the train, and the camera is its child, so the view stays fixed from frame
    // to frame and only the smoke changes.
    train->transform()->localPosition = Vec3(0, 0.3f, 40);
    // The last argument of Append picks the material range: 0 for the body, 1 for the roof and the
    // eight wheels. One mesh then serves all six cars.
    auto body = std::make_shared<Mesh>();
    body->Append(Mesh::Box(Vec3(2.8f, 3, 14)), glm::translate(Mat4(1.0f), Vec3(0, 1.7f, 0)), 0);
    body->Append(Mesh::Box(Vec3(2.9f, 0.3f, 14.2f)), glm::translate(Mat4(1.0f), Vec3(0, 3.35f, 0)), 1);
    // The matrix product turns each cylinder first, laying its axis along x, and then moves it to
    // its place. Swapping the factors would swing the offset around too.
    for (float z : {-5.0f, -3.5f, 3.5f, 5.0f})
        for (float x : {-1.2f, 1.2f})
            body->Append(
                Mesh::Cylinder(0.45f, 0.2f, 12),
                glm::translate(Mat4(1.0f), Vec3(x, 0.25f, z)) * glm::mat4_cast(rr::EulerToQuat(Vec3(0, 0, 90))), 1);
    body->MarkChanged();
    auto livery = Lit(Color{0.8f, 0.15f, 0.12f, 1}), roof = Lit(Color{0.2f, 0.2f, 0.22f, 1});
    for (int i = 0; i < 6; ++i) {
        GameObject* car = Renderer(i == 0 ? "Locomotive" : "Wagon", body, livery,
                                   Vec3(0, 0, -15.0f * static_cast<float>(i)), train->transform());
        // Replaces the single livery set by Renderer. The order must match the ranges in `body`:
        // livery for 0, roof for 1.
        car->GetComponent<MeshRenderer>()->materials = {livery, roof};
    }
    GameObject* smoke = GameObject::Create("Smoke", train->transform());
    smoke->transform()->localPosition = Vec3(0, 4, 5);
    // Turns the emitter's local +z axis to point straight up.
    smoke->transform()->localRotation = rr::EulerToQuat(Vec3(-90, 0, 0));
    auto* ps = smoke->AddComponent<ParticleSystem>();
    ps->rateOverTime = 40;
    ps->startSize = 0.8f;
    ps->startColor = Color{0.8f, 0.8f, 0.8f, 0.5f};
    ps->simulationSpace = ParticleSpace::World;

    GameObject* sunGo = GameObject::Create("Sun");
    sunGo->transform()->localRotation = rr::EulerToQuat(Vec3(50, -30, 0));
    auto* sun = sunGo->AddComponent<Light>();
    sun->intensity = 1.1f;
    // These settings are static and outlive the World, which is why BM_WindowFrame resets them at
    // its end.
    RenderSettings::skybox = Material::Get("sky");
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    // Linear fog is half strength at 275 and complete at 400, well before the camera's far plane
    // at 600 cuts anything off.
    RenderSettings::fogStartDistance = 150;
    RenderSettings::fogEndDistance = 400;

    GameObject* camGo = GameObject::Create("Main Camera", train->transform());
    camGo->tag = "MainCamera";
    camGo->transform()->localPosition = Vec3(2.5f, 6.5f, -12);
    camGo->transform()->localRotation = rr::EulerToQuat(Vec3(10, -4, 0));
    camGo->AddComponent<Camera>()->farClipPlane = 600;

    // HUD: throttle, brake, turn buttons, coins, pause, camera and a gauge: ~30 elements.
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto rounded = Sprite::Get("rounded");
    GameObject* panel = UiBox(canvas, Vec2(0.5f, 1), Vec2(0, -60), Vec2(700, 100), Color{0, 0, 0, 0.4f}, rounded);
    UiLabel(panel, "Railway Track 1  -  Station in 1.2 km", 40);
    const char* labels[] = {"LEFT", "RIGHT", "BRAKE", "CAM", "II", "WEATHER"};
    // Two columns of three: the first three labels go left, the rest right, and i % 3 picks the
    // row. "II" is i = 4, so it lands at x = 0.9, y = 0.29.
    for (int i = 0; i < 6; ++i) {
        GameObject* b = UiBox(canvas, Vec2(i < 3 ? 0.1f : 0.9f, 0.15f + 0.14f * static_cast<float>(i % 3)), Vec2(0),
                              Vec2(220, 110), Color{0.15f, 0.45f, 0.85f, 0.9f}, rounded);
        UiLabel(b, labels[i], 36);
    }
    for (int i = 0; i < 10; ++i)
        UiBox(canvas, Vec2(0.03f, 0.3f + 0.05f * static_cast<float>(i)), Vec2(0), Vec2(60, 40),
              Color{0.2f + 0.08f * static_cast<float>(i), 0.8f, 0.2f, 0.9f}, nullptr);
    GameObject* coins = UiBox(canvas, Vec2(0.9f, 0.92f), Vec2(0), Vec2(260, 90), Color{0, 0, 0, 0.5f}, rounded);
    UiLabel(coins, "1234", 48);
    GameObject* gauge =
        UiBox(canvas, Vec2(0.5f, 0.12f), Vec2(0), Vec2(180, 180), Color{1, 0.8f, 0.2f, 1}, Sprite::Get("circle"));
    auto* gi = gauge->GetComponent<Image>();
    // UiBox only chooses between the default and sliced types, so the filled type is set here
    // afterwards for the fill amount to apply.
    gi->imageType = Image::ImageType::Filled;
    gi->SetFillAmount(0.65f);
    UiLabel(gauge, "65 km/h", 30);
}

// The backend is declared before the World, so it is destroyed after it; the World only gets a raw
// pointer. The quality level is set before the window is created.
void BM_WindowFrame(benchmark::State& state) {
    // An unset and an empty variable both fall back to Medium.
    const char* q = std::getenv("RR_BENCH_QUALITY");
    QualitySettings::SetQualityLevel(std::string(q && *q ? q : "Medium"));
    rr::sdl::WindowConfig config;
    config.width = 1280;
    config.height = 720;
    // Decided at creation, because the screenshot is taken only once the loop is over.
    config.keepLastFrame = std::getenv("RR_BENCH_SHOT") != nullptr;
    std::string reason;
    auto backend = rr::sdl::SdlBackend::Create(config, reason);
    if (!backend) {
        state.SkipWithError(("no window: " + reason).c_str());
        return;
    }
    World world;
    world.SetBackend(backend.get());
    BuildLevelScene();
    // Warm-up frames keep start-up and first-use work out of the samples.
    world.RunFrames(10);
    std::vector<double> times;
    using Clock = std::chrono::steady_clock;
    // Each frame is timed separately because the library's own figure is an average, which hides
    // slow frames. Game time still advances by a fixed 1/60 s however long a frame takes.
    for (auto _ : state) {
        auto t0 = Clock::now();
        world.Frame(1.0 / 60.0);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    // Saved after the loop so that writing the file is not timed. A failure marks the run as
    // skipped but still falls through to the clean-up below.
    if (const char* shot = std::getenv("RR_BENCH_SHOT")) {
        std::string error;
        if (!backend->SaveScreenshot(shot, error)) state.SkipWithError(error.c_str());
    }
    // Both percentiles index into the sorted list. With 300 samples the median is index 150 and
    // the 99th percentile index 297, leaving two slower frames above it.
    std::sort(times.begin(), times.end());
    const auto& s = backend->renderer().stats();
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    state.counters["draws"] = s.drawCalls;
    state.counters["shadow_draws"] = s.shadowDrawCalls;
    state.counters["ui_draws"] = s.uiDrawCalls;
    state.counters["instances"] = s.instances;
    state.counters["renderers"] = static_cast<double>(MeshRenderer::All().size());
    // Detaches the backend before the locals go out of scope, so the World is torn down without
    // one.
    world.SetBackend(nullptr);
    RenderSettings::Reset();
}
// A fixed count gives the percentiles a known sample size, and spares the library its trial runs,
// each of which would open a window and build the scene again.
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMillisecond)->Iterations(300);
}  // namespace
#else
namespace {
// Keeps the same benchmark name in a build without a window, so a run reports why there is no
// result instead of finding nothing.
void BM_WindowFrame(benchmark::State& state) { state.SkipWithError("this build has no window backend"); }
BENCHMARK(BM_WindowFrame);
}  // namespace
#endif

BENCHMARK_MAIN();
