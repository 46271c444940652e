/*
 * Plans frame starts by stepping a stored time forward one period per call.
 */
#include "app/frame_pacer.h"

namespace rr {
FramePacer::Clock::time_point FramePacer::Next(Clock::time_point now, int framesPerSecond) {
    if (framesPerSecond <= 0 || !started_) {
        started_ = framesPerSecond > 0;
        planned_ = now;
        return now;
    }
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond));
    planned_ += period;
    // At 50 fps, a start planned for 120 ms stays at 130 ms, but at 141 ms becomes 141.
    if (planned_ + period < now) planned_ = now;
    return planned_;
}
}  // namespace rr
