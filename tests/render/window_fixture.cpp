#ifdef RR_HAVE_WINDOW
#include "window_fixture.h"

#include <dlfcn.h>
#include <glob.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"

// SDL's desktop session helper keeps a buffer for the whole run.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace rendertest {
namespace {
pid_t g_xvfb = 0;

// The GL driver libraries stay loaded until the process ends. Unloaded when the last window
// closes, they would leave their caches reachable from nowhere, and the sanitizer run's leak
// checker would report the driver's memory as the tests' leaks.
void KeepGlDriversLoaded() {
    static bool done = false;
    if (done) return;
    done = true;
    for (const char* lib : {"libEGL_mesa.so.0", "libGLX_mesa.so.0"})
        dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    glob_t found{};
    if (glob("/usr/lib/*/dri/*swrast_dri.so", 0, nullptr, &found) == 0)
        for (size_t i = 0; i < found.gl_pathc; ++i) dlopen(found.gl_pathv[i], RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    globfree(&found);
}

void StopXvfb() {
    if (g_xvfb > 0) {
        kill(g_xvfb, SIGTERM);
        waitpid(g_xvfb, nullptr, 0);
        g_xvfb = 0;
    }
}

// Starts Xvfb on a free display it picks itself and points DISPLAY at it; false when Xvfb is
// missing or does not come up.
bool StartXvfb(std::string& why) {
    if (g_xvfb > 0) return true;
    int fds[2];
    if (pipe(fds) != 0) {
        why = "no pipe for Xvfb";
        return false;
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        why = "cannot start Xvfb";
        return false;
    }
    char buf[32] = {};
    ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    if (n <= 0) {
        waitpid(pid, nullptr, 0);
        why = "Xvfb did not start (is the xvfb package installed?)";
        return false;
    }
    g_xvfb = pid;
    std::atexit(StopXvfb);
    std::string display = ":" + std::string(buf, static_cast<size_t>(n));
    while (!display.empty() && (display.back() == '\n' || display.back() == ' ')) display.pop_back();
    setenv("DISPLAY", display.c_str(), 1);
    return true;
}
}  // namespace

std::unique_ptr<rr::sdl::SdlBackend> OpenTestWindow(rr::sdl::WindowConfig config, std::string& why) {
    KeepGlDriversLoaded();
    const char* set = std::getenv("SDL_VIDEODRIVER");
    const std::string driver = set && *set ? set : "(unset)";
    if (!set || !*set) setenv("SDL_VIDEODRIVER", std::getenv("DISPLAY") ? "x11" : "offscreen", 1);
    std::string first;
    if (auto b = rr::sdl::SdlBackend::Create(config, first)) return b;
    std::string second = "no Xvfb tried";
    if (StartXvfb(second)) {
        setenv("SDL_VIDEODRIVER", "x11", 1);
        if (auto b = rr::sdl::SdlBackend::Create(config, second)) return b;
    }
    why = "no OpenGL window: with SDL_VIDEODRIVER=" + driver + ": " + first + "; on a private Xvfb: " + second;
    return nullptr;
}

int Rgb::DistanceTo(const Rgb& o) const { return std::max({std::abs(r - o.r), std::abs(g - o.g), std::abs(b - o.b)}); }

void PrintTo(const Rgb& c, std::ostream* os) { *os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

void WindowTest::SetUp() {
    rr::ResetCarriedState();
    world = std::make_unique<World>();
    Open(320, 180);
}

void WindowTest::TearDown() {
    if (world) world->SetBackend(nullptr);
    world.reset();
    backend.reset();
    // Once the world is gone, so whatever its objects' OnDestroy wrote goes too.
    rr::ResetCarriedState();
}

void WindowTest::Open(int w, int h) {
    if (world) world->SetBackend(nullptr);
    backend.reset();
    rr::sdl::WindowConfig config;
    config.width = w;
    config.height = h;
    config.hidden = true;
    config.keepLastFrame = true;
    config.screenshotDir = ::testing::TempDir();
    std::string why;
    backend = OpenTestWindow(config, why);
    ASSERT_TRUE(backend) << why;
    world->SetBackend(backend.get());
}

void WindowTest::Frame(int n) {
    ASSERT_TRUE(backend) << "no window";
    world->RunFrames(n);
}

Rgb WindowTest::Pixel(int x, int y) { return Average(x, y, 1, 1); }

Rgb WindowTest::Average(int x, int y, int w, int h) {
    std::vector<uint8_t> px;
    EXPECT_TRUE(backend && backend->ReadPixels(x, y, w, h, px))
        << "cannot read " << w << "x" << h << " at " << x << "," << y;
    if (px.empty()) return Rgb{};
    long r = 0, g = 0, b = 0;
    const long n = static_cast<long>(w) * h;
    for (long i = 0; i < n; ++i) r += px[i * 4], g += px[i * 4 + 1], b += px[i * 4 + 2];
    return Rgb{static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
}

int WindowTest::width() const { return backend ? backend->renderer().width() : 0; }
int WindowTest::height() const { return backend ? backend->renderer().height() : 0; }

GameObject* WindowTest::Renderer(const std::string& name, std::shared_ptr<Mesh> mesh,
                                 std::shared_ptr<Material> material, Vec3 position, Vec3 scale) {
    GameObject* go = GameObject::Create(name);
    go->transform()->localPosition = position;
    go->transform()->localScale = scale;
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->SetSharedMaterial(std::move(material));
    return go;
}

Camera* WindowTest::MakeCamera(Vec3 position, Vec3 euler) {
    GameObject* go = GameObject::Create("Camera");
    go->tag = "MainCamera";
    go->transform()->localPosition = position;
    go->transform()->localRotation = rr::EulerToQuat(euler);
    return go->AddComponent<Camera>();
}

void WindowTest::MakeSun(float pitch, float intensity) {
    GameObject* go = GameObject::Create("Sun");
    go->transform()->localRotation = rr::EulerToQuat(Vec3(pitch, 30, 0));
    auto* l = go->AddComponent<Light>();
    l->intensity = intensity;
}

GameObject* WindowTest::Ground(const Color& c, float size) {
    return Renderer("Ground", Shared(Mesh::Plane(size, size, 8, 8)), Solid(c));
}

std::shared_ptr<Material> Solid(const Color& c, MaterialKind kind) { return std::make_shared<Material>(kind, c); }

std::shared_ptr<Mesh> Shared(Mesh m) {
    auto p = std::make_shared<Mesh>(std::move(m));
    p->MarkChanged();
    return p;
}
void WindowTest::Mouse(uint32_t type, Vec2 screen) {
    // Window coordinates run from the top-left corner.
    const int x = static_cast<int>(screen.x), y = height() - 1 - static_cast<int>(screen.y);
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    e.button.windowID = SDL_GetWindowID(backend->window());
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}
}  // namespace rendertest
#endif  // RR_HAVE_WINDOW

#if defined(__SANITIZE_ADDRESS__)
// In the sanitizer build the render tests skip the leak check at exit: the software GL driver's
// threads are still winding down when the check stops the world, which can crash the checker,
// and X11's D-Bus client keeps a buffer to the end. The address and undefined-behaviour checks
// stay on.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif
