#pragma once
// Frame pacing for a window: frames start on a fixed grid of the frame rate's period, so the
// few tenths of a millisecond that every sleep overshoots by do not pile up into a slower rate.
#include <chrono>

namespace rr {
/// When each frame of a window should start.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    /// The start of the next frame, asked just before it: on the grid one period after the last
    /// planned start (already past when the last frame ran late, so it starts at once). More than
    /// a whole period behind, the grid starts again from `now` rather than rushing to catch up.
    /// A rate of 0 or less (and the first frame) starts at once.
    Clock::time_point Next(Clock::time_point now, int framesPerSecond);

private:
    Clock::time_point planned_{};
    bool started_ = false;
};
}  // namespace rr
