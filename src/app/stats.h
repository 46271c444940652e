#pragma once
// --stats: frame-time figures of a run, split into game logic and rendering, and the whole frame
// from one start to the next.
#include <string>
#include <vector>

namespace rr {
/// Median of the values (mean of the middle two for an even count); 0 when empty.
double Median(std::vector<double> v);
/// Nearest-rank percentile (p in 0–100); 0 when empty.
double Percentile(std::vector<double> v, double p);
/// "12.3 µs" below a millisecond, else "4.56 ms".
std::string FormatDuration(double seconds);

/// Frame times collected over a run.
class FrameStats {
public:
    /// Records one frame's logic and render seconds.
    void Add(double logicSeconds, double renderSeconds);
    /// Records the wall-clock seconds from one frame's start to the next's (waiting included).
    void AddFrameInterval(double seconds);
    /// Frames recorded.
    size_t frames() const { return logic_.size(); }
    /// The report printed at exit: frames, then median and p99 of logic, of rendering and of the
    /// whole frame (start to start).
    std::string Report() const;

private:
    std::vector<double> logic_, render_, frame_;
};
}  // namespace rr
