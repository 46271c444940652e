// Frame pacing on a fixed grid (sleeps that overshoot, a late frame, a long stall, no cap) and
// the --stats report of logic, render and whole-frame times.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/frame_pacer.h"
#include "app/stats.h"

namespace {
using Clock = rr::FramePacer::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Runs frames whose work takes work(i); each sleep wakes `overshoot` late. The frames' starts.
template <class Work>
std::vector<Clock::time_point> Frames(int frames, int fps, Work work, Clock::duration overshoot = microseconds(300)) {
    rr::FramePacer pacer;
    Clock::time_point now{};
    std::vector<Clock::time_point> starts;
    for (int i = 0; i < frames; ++i) {
        Clock::time_point wake = pacer.Next(now, fps);
        if (wake > now) now = wake + overshoot;
        starts.push_back(now);
        now += work(i);
    }
    return starts;
}

TEST(FramePacer, OvershootingSleepsDoNotSlowTheRate) {
    auto starts = Frames(601, 60, [](int) { return milliseconds(5); });
    // Ten seconds of frames take ten seconds, and every frame is a period after the last.
    EXPECT_NEAR(Ms(starts.back() - starts[1]), 599 * 1000.0 / 60, 0.01);
    for (size_t i = 2; i < starts.size(); ++i) EXPECT_NEAR(Ms(starts[i] - starts[i - 1]), 1000.0 / 60, 0.01);
}

TEST(FramePacer, ALateFrameIsMadeUpByTheNextAndALongStallStartsAfresh) {
    // Frame 10 takes 25 ms: frame 11 starts at once and frame 12 is back on the grid.
    auto late = Frames(20, 60, [](int i) { return i == 10 ? milliseconds(25) : milliseconds(5); });
    EXPECT_NEAR(Ms(late[11] - late[10]), 25, 0.01);
    EXPECT_NEAR(Ms(late[12] - late[1]), 11 * 1000.0 / 60, 0.01);
    // A 200 ms stall: no burst of frames to catch up afterwards.
    auto stall = Frames(20, 60, [](int i) { return i == 10 ? milliseconds(200) : milliseconds(5); });
    for (size_t i = 12; i < stall.size(); ++i) EXPECT_GT(Ms(stall[i] - stall[i - 1]), 16) << "frame " << i;
}

TEST(FramePacer, NoRateStartsEveryFrameAtOnce) {
    for (int fps : {0, -1}) {
        auto starts = Frames(10, fps, [](int) { return milliseconds(3); });
        for (size_t i = 1; i < starts.size(); ++i) EXPECT_NEAR(Ms(starts[i] - starts[i - 1]), 3, 1e-6);
    }
}

TEST(FrameStats, ReportsMedianAndP99OfLogicRenderAndWholeFrames) {
    rr::FrameStats stats;
    for (int i = 1; i <= 100; ++i) {
        stats.Add(i * 1e-5, i * 1e-4);
        stats.AddFrameInterval(i * 1e-3);
    }
    std::string r = stats.Report();
    EXPECT_NE(r.find(" 100 frames\n"), std::string::npos) << r;
    EXPECT_NE(r.find("logic:  median 505.0 µs, p99 990.0 µs\n"), std::string::npos) << r;
    EXPECT_NE(r.find("render: median 5.05 ms, p99 9.90 ms\n"), std::string::npos) << r;
    EXPECT_NE(r.find("frame:  median 50.50 ms, p99 99.00 ms\n"), std::string::npos) << r;
}
}  // namespace
