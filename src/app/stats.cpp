/*
 * Gathers frame timings and turns them into a short text report. Recording only appends to
 * vectors; the sorting is left to Report, where Median and Percentile work on their own copies and
 * leave the recorded order alone.
 */
#include "app/stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rr {
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // The rank counts from 1 and the index from 0: for 200 values and p = 99 the rank is 198 and
    // the index 197, leaving two values above it. Rank 0 falls back to the smallest value.
    double rank = std::ceil(p / 100.0 * static_cast<double>(v.size()));
    size_t idx = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
    return v[std::min(idx, v.size() - 1)];
}

std::string FormatDuration(double seconds) {
    char buf[64];
    if (seconds < 1e-3)
        std::snprintf(buf, sizeof buf, "%.1f µs", seconds * 1e6);
    else
        std::snprintf(buf, sizeof buf, "%.2f ms", seconds * 1e3);
    return buf;
}

void FrameStats::Add(double logicSeconds, double renderSeconds) {
    logic_.push_back(logicSeconds);
    render_.push_back(renderSeconds);
}

void FrameStats::AddFrameInterval(double seconds) { frame_.push_back(seconds); }

std::string FrameStats::Report() const {
    std::string out = "railrun --stats: " + std::to_string(frames()) + " frames\n";
    auto line = [](const char* what, const std::vector<double>& v) {
        return std::string("  ") + what + " median " + FormatDuration(Median(v)) + ", p99 " +
               FormatDuration(Percentile(v, 99)) + "\n";
    };
    out += line("logic: ", logic_);
    out += line("render:", render_);
    out += line("frame: ", frame_);
    return out;
}
}  // namespace rr
