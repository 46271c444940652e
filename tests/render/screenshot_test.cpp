// Screenshots: saved on request, on F12 into the screenshot folder, and from the last frame when
// the window closes; each a PNG that reads back as the picture that was shown.
#ifdef RR_HAVE_WINDOW
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "window_fixture.h"

namespace rendertest {
namespace {
// Red on the left half, blue on the right: two cameras with plain backgrounds.
void TwoHalves(WindowTest* t) {
    (void)t;
    GameObject* a = GameObject::Create("Left");
    auto* left = a->AddComponent<Camera>();
    left->clearFlags = CameraClearFlags::SolidColor;
    left->backgroundColor = Color{1, 0, 0, 1};
    left->rect = Vec4(0, 0, 0.5f, 1);
    GameObject* b = GameObject::Create("Right");
    auto* right = b->AddComponent<Camera>();
    right->clearFlags = CameraClearFlags::SolidColor;
    right->backgroundColor = Color{0, 0, 1, 1};
    right->rect = Vec4(0.5f, 0, 0.5f, 1);
}

// Checks a PNG file: the signature, its size, and red left / blue right.
void ExpectHalvesPng(const std::string& path, int w, int h) {
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path << " was not written";
    char sig[8] = {};
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    Texture t;
    std::string error;
    ASSERT_TRUE(Texture::LoadFile(path, t, error)) << error;
    EXPECT_EQ(t.width, w);
    EXPECT_EQ(t.height, h);
    // Rows come back bottom first, as they were drawn.
    Color l = t.GetPixel(w / 4, h / 4), r = t.GetPixel(w * 3 / 4, h * 3 / 4);
    EXPECT_GT(l.r, 0.99f);
    EXPECT_LT(l.b, 0.01f);
    EXPECT_GT(r.b, 0.99f);
    EXPECT_LT(r.r, 0.01f);
    EXPECT_FLOAT_EQ(l.a, 1.0f);
}

std::string FreshDir(const std::string& name) {
    std::string dir = ::testing::TempDir() + "railrun_" + name + "_" + std::to_string(getpid());
    std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return dir;
}

std::vector<std::string> PngsIn(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 4 && n.substr(n.size() - 4) == ".png") out.push_back(dir + "/" + n);
        }
        closedir(d);
    }
    return out;
}

class Screenshot : public WindowTest {};

TEST_F(Screenshot, SaveWritesTheLastFrameAsAPng) {
    TwoHalves(this);
    Frame();
    std::string path = FreshDir("save") + "/shot.png";
    std::string error;
    ASSERT_TRUE(backend->SaveScreenshot(path, error)) << error;
    ExpectHalvesPng(path, 320, 180);
    EXPECT_FALSE(backend->SaveScreenshot("/nonexistent-folder/shot.png", error));
    EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos) << error;
}

// F12 in a window that draws straight into its back buffer, the way the game runs.
TEST_F(Screenshot, F12SavesIntoTheScreenshotFolder) {
    world->SetBackend(nullptr);
    backend.reset();
    rr::sdl::WindowConfig config;
    config.width = 320;
    config.height = 180;
    config.hidden = true;
    config.screenshotDir = FreshDir("f12");
    std::string why;
    backend = OpenTestWindow(config, why);
    ASSERT_TRUE(backend) << why;
    world->SetBackend(backend.get());
    TwoHalves(this);
    Frame();
    EXPECT_TRUE(PngsIn(config.screenshotDir).empty());
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_F12;
    SDL_PushEvent(&e);
    Frame();
    auto files = PngsIn(config.screenshotDir);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(files[0].find("railrun-"), std::string::npos);
    ExpectHalvesPng(files[0], 320, 180);
    // A second one in the same second gets its own name.
    SDL_PushEvent(&e);
    Frame();
    EXPECT_EQ(PngsIn(config.screenshotDir).size(), 2u);
}

TEST_F(Screenshot, TheExitScreenshotIsTheLastFrame) {
    world->SetBackend(nullptr);
    backend.reset();
    rr::sdl::WindowConfig config;
    config.width = 256;
    config.height = 128;
    config.hidden = true;
    config.screenshotAtExit = FreshDir("exit") + "/last.png";
    std::string why;
    backend = OpenTestWindow(config, why);
    ASSERT_TRUE(backend) << why;
    world->SetBackend(backend.get());
    TwoHalves(this);
    Frame(3);
    world->SetBackend(nullptr);
    backend.reset();
    ExpectHalvesPng(config.screenshotAtExit, 256, 128);
}
}  // namespace
}  // namespace rendertest
#endif  // RR_HAVE_WINDOW
