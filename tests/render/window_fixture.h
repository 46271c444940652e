#pragma once
#ifdef RR_HAVE_WINDOW
// A real window for render tests: the SDL backend on SDL's offscreen (EGL) driver, or, where that
// gives no OpenGL 3.3 context, on an Xvfb server the tests start for themselves. A test that gets
// no context at all fails and says why; it never passes without drawing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/sdl/sdl_backend.h"
#include "engine/carried_state_guard.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/world/world.h"

namespace rendertest {
/// Opens a window backend (offscreen driver first, then a private Xvfb); null with every reason.
std::unique_ptr<rr::sdl::SdlBackend> OpenTestWindow(rr::sdl::WindowConfig config, std::string& why);

/// An RGB colour read back from the picture, 0–255.
struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    /// Largest difference of a channel.
    int DistanceTo(const Rgb& o) const;
    /// Brightness, 0–255.
    int Luma() const { return (r * 3 + g * 6 + b) / 10; }
};
/// Prints as (r, g, b) in test messages.
void PrintTo(const Rgb& c, std::ostream* os);

/// A world with a window backend that keeps its frames readable, and carried state as a new run
/// has it (reset before the world is made and after it is gone).
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Opens the window at this size (done by SetUp at 320×180 unless a test reopens it).
    void Open(int width, int height);
    /// Runs frames (each polls SDL's events and draws).
    void Frame(int n = 1);
    /// The colour of one pixel of the last frame (origin bottom-left).
    Rgb Pixel(int x, int y);
    /// The average colour of a rectangle of the last frame.
    Rgb Average(int x, int y, int w, int h);
    /// Width and height of the picture.
    int width() const;
    int height() const;

    /// An object with a renderer of `mesh` in one material.
    GameObject* Renderer(const std::string& name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                         Vec3 position = Vec3(0), Vec3 scale = Vec3(1));
    /// A camera at `position` turned by Euler angles.
    Camera* MakeCamera(Vec3 position, Vec3 euler = Vec3(0));
    /// A sun shining down at `pitch` degrees.
    void MakeSun(float pitch = 50, float intensity = 1);
    /// A flat lit ground of one colour, centred below the origin.
    GameObject* Ground(const Color& c, float size = 400);
    /// Pushes a left-button mouse event (down, up, or a motion with the button held) at a screen
    /// point (origin bottom-left) into SDL's queue; the next frame reads it.
    void Mouse(uint32_t type, Vec2 screen);

    std::unique_ptr<World> world;
    std::unique_ptr<rr::sdl::SdlBackend> backend;
};

/// A lit or unlit material of one colour.
std::shared_ptr<Material> Solid(const Color& c, MaterialKind kind = MaterialKind::Lit);
/// A built mesh, shared.
std::shared_ptr<Mesh> Shared(Mesh m);
}  // namespace rendertest
#endif  // RR_HAVE_WINDOW
