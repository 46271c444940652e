#include "game/plan/line_path.h"

#include <algorithm>
#include <cmath>

namespace plan {
namespace {
// A spline point every so many degrees keeps a curve within centimetres of its arc.
constexpr float kCurveStep = 8;
// A point this far into a straight from a curve, so the spline does not bow the straight.
constexpr float kStraightGuard = 8;
// A point this far into a curve that starts a line, so the spline leaves along the heading.
constexpr float kCurveLead = 4;

Pose Advance(const Pose& p, const Piece& piece, float s) {
    Pose out = p;
    if (!piece.curve) {
        out.position = p.position + p.forward() * s;
        return out;
    }
    const float sign = piece.side == Side::right ? 1.0f : -1.0f;
    const Vec3 centre = p.position + p.right() * (sign * piece.radius);
    out.heading = p.heading + sign * s / piece.radius;
    out.position = centre - out.right() * (sign * piece.radius);
    return out;
}
}  // namespace

Vec3 Pose::forward() const { return Vec3(std::sin(heading), 0, std::cos(heading)); }
Vec3 Pose::right() const { return Vec3(std::cos(heading), 0, -std::sin(heading)); }
float Pose::yawDegrees() const { return heading * 180 / kPi; }

LinePath::LinePath(const Pose& start, const std::vector<Piece>& track) : start_(start) {
    Pose at = start;
    for (const Piece& p : track) {
        spans_.push_back(Span{p, length_, at});
        at = Advance(at, p, p.length);
        length_ += p.length;
    }
}

Pose LinePath::At(float distance) const {
    if (spans_.empty()) return start_;
    distance = std::clamp(distance, 0.0f, length_);
    auto it =
        std::upper_bound(spans_.begin(), spans_.end(), distance, [](float d, const Span& s) { return d < s.from; });
    const Span& s = *(it == spans_.begin() ? it : it - 1);
    return Advance(s.start, s.piece, std::min(distance - s.from, s.piece.length));
}

std::vector<float> LinePath::ControlDistances(const std::vector<float>& wanted, float room) const {
    std::vector<float> d = {0, length_};
    for (size_t i = 0; i < spans_.size(); ++i) {
        const Span& s = spans_[i];
        d.push_back(s.from);
        if (s.piece.curve) {
            const int steps = std::max(1, static_cast<int>(std::ceil(s.piece.degrees / kCurveStep)));
            for (int k = 1; k < steps; ++k) d.push_back(s.from + s.piece.length * static_cast<float>(k) / steps);
            if (i == 0 && s.piece.length > 3 * kCurveLead) d.push_back(kCurveLead);
            continue;
        }
        // A straight beside a curve keeps a point close to the curve on its own side.
        if (s.piece.length > 3 * kStraightGuard) {
            if (i > 0 && spans_[i - 1].piece.curve) d.push_back(s.from + kStraightGuard);
            if (i + 1 < spans_.size() && spans_[i + 1].piece.curve)
                d.push_back(s.from + s.piece.length - kStraightGuard);
        }
    }
    std::vector<float> out;
    for (float x : d) {
        // The ends stay where they are whatever is asked for.
        bool crowds = false;
        for (float w : wanted) crowds = crowds || (std::fabs(x - w) < room && x > 0 && x < length_);
        if (!crowds) out.push_back(x);
    }
    out.insert(out.end(), wanted.begin(), wanted.end());
    std::sort(out.begin(), out.end());
    // Pieces meet where another point already is: keep one of each.
    std::vector<float> unique;
    for (float x : out)
        if (unique.empty() || x - unique.back() > 0.01f) unique.push_back(x);
    return unique;
}

std::vector<Vec3> LinePath::Samples(float step) const {
    std::vector<Vec3> out;
    const int n = std::max(1, static_cast<int>(std::ceil(length_ / step)));
    for (int i = 0; i <= n; ++i) out.push_back(At(length_ * static_cast<float>(i) / n).position);
    return out;
}
}  // namespace plan
