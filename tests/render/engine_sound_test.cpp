// The whole game in a window with sound: level 1 is driven from the keyboard while SDL's "disk"
// driver records what the player would hear, and the engine grows louder as the train gathers speed.
#ifdef RR_HAVE_WINDOW
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/app_runner.h"

namespace {
namespace fs = std::filesystem;
using apptest::ReadFile;

// Root mean square of the samples between two times (seconds) of a 44.1 kHz stereo recording.
double RmsBetween(const std::vector<int16_t>& s, double from, double to) {
    const size_t a = static_cast<size_t>(from * 44100) * 2, b = static_cast<size_t>(to * 44100) * 2;
    if (b > s.size() || a >= b) return -1;
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(b - a));
}

class EngineSound : public apptest::AppTest {};

TEST_F(EngineSound, GrowsLouderAsTheTrainSpeedsUp) {
    ASSERT_EQ(std::system("command -v xvfb-run >/dev/null"), 0) << "xvfb-run is missing (scripts/install-deps)";
    const auto raw = dir / "sound.raw";
    // Six throttle steps half a second in; the train then gathers speed for several seconds.
    std::string steps = "0.5 key tap W\n";
    for (int i = 0; i < 5; ++i) steps += "+0.05 key tap W\n";
    const std::string script = Script("throttle.txt", steps);

    // Under X11 the sound and window libraries keep a few buffers to the very end, which a leak
    // check of a sanitizer build would report; this test is about what the player hears.
    const std::string exe = (fs::read_symlink("/proc/self/exe").parent_path() / "railrun").string();
    const std::string cmd =
        "env -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" +
        apptest::Quote(raw.string()) + " xvfb-run -a -s '-screen 0 640x360x24' " + apptest::Quote(exe) +
        " --scene 'Railway Track1' --size 640x360 --seconds 10 --verbose --data-dir " +
        apptest::Quote((dir / "data").string()) + " --script " + apptest::Quote(script) + " >" +
        apptest::Quote((dir / "out.txt").string()) + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadFile(dir / "out.txt");
    ASSERT_NE(ReadFile(dir / "out.txt").find("channels (disk)"), std::string::npos)
        << "the game did not open the disk sound device:\n"
        << ReadFile(dir / "out.txt");

    const std::string bytes = ReadFile(raw);
    std::vector<int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);

    // The device runs at the speed of real time, from the moment the window opens; the level may
    // take a while to load in a slow build, so the engine's first sound marks where driving began.
    constexpr double kWindow = 0.25;
    double onset = -1;
    for (double t = 0; t + kWindow <= 5.0; t += 0.05)
        if (RmsBetween(s, t, t + kWindow) > 30.0) {
            onset = t;
            break;
        }
    ASSERT_GE(onset, 0.0) << "the engine was never heard";
    EXPECT_LT(RmsBetween(s, 0.0, 0.2), 20.0) << "a train standing still makes no engine sound";
    const double early = RmsBetween(s, onset + 0.25, onset + 0.75);
    const double later = RmsBetween(s, onset + 1.5, onset + 2.0);
    const double latest = RmsBetween(s, onset + 3.0, onset + 3.5);
    ASSERT_GT(latest, 0) << "the recording ends too soon after the train set off";
    EXPECT_GT(later, 1.3 * early);
    EXPECT_GT(latest, 1.2 * later);
}
}  // namespace
#endif
