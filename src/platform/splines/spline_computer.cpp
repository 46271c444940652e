/*
 * Turns the world positions of the child objects into a centripetal Catmull-Rom curve and answers
 * distance queries on it. BuildTable fills the cache in stages: points, then segments, then
 * samples along the curve, then the distance of each control point. Evaluate brings a distance
 * into range, Locate turns it into a segment and a parameter u, and CurvePoint and CurveForward
 * compute the result there; Project goes the other way, from a world point to a distance. Public
 * queries that read the cache call EnsureBuilt first, while Locate and the curve helpers rely on
 * it being filled already.
 */
#include "platform/splines/spline_computer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/reflect.h"
#include "platform/splines/junction_control.h"

namespace {
// Table density: one sample every quarter metre of chord, within these bounds per segment. The
// chord sum then differs from the true arc length by far less than a millimetre per metre.
constexpr float kSampleSpacing = 0.25f;
// The floor also covers coincident points, whose zero chord would otherwise give a segment no
// samples at all.
constexpr int kMinSamples = 8;
// Reached at a chord of 128 m; on longer segments the samples lie further apart than
// kSampleSpacing.
constexpr int kMaxSamples = 512;
// Smallest knot step, so coincident control points do not divide by zero.
constexpr float kMinKnot = 1e-3f;

// The square root of the chord is what makes the knots centripetal: points 4 m apart are 2 knot
// units apart.
float Knot(const Vec3& a, const Vec3& b) { return std::max(std::sqrt(glm::length(b - a)), kMinKnot); }

// Barry–Goldman pyramid of the centripetal Catmull-Rom segment, with its derivative in t.
void Pyramid(const Vec3* p, const float* k, float t, Vec3* pos, Vec3* deriv) {
    // The knots must strictly increase, because each division below is by a difference of two of
    // them; the floor in Knot provides that. At t1 the result is p[1] and at t2 it is p[2], so the
    // curve passes through the middle two points.
    const float t0 = k[0], t1 = k[1], t2 = k[2], t3 = k[3];
    Vec3 a1 = (t1 - t) / (t1 - t0) * p[0] + (t - t0) / (t1 - t0) * p[1];
    Vec3 a2 = (t2 - t) / (t2 - t1) * p[1] + (t - t1) / (t2 - t1) * p[2];
    Vec3 a3 = (t3 - t) / (t3 - t2) * p[2] + (t - t2) / (t3 - t2) * p[3];
    Vec3 b1 = (t2 - t) / (t2 - t0) * a1 + (t - t0) / (t2 - t0) * a2;
    Vec3 b2 = (t3 - t) / (t3 - t1) * a2 + (t - t1) / (t3 - t1) * a3;
    if (pos) *pos = (t2 - t) / (t2 - t1) * b1 + (t - t1) / (t2 - t1) * b2;
    if (deriv) {
        // The first level is linear in t, so its derivatives are constant. The levels above apply
        // the product rule: one term from the changing weights, two from the changing inputs.
        Vec3 da1 = (p[1] - p[0]) / (t1 - t0);
        Vec3 da2 = (p[2] - p[1]) / (t2 - t1);
        Vec3 da3 = (p[3] - p[2]) / (t3 - t2);
        Vec3 db1 = (a2 - a1) / (t2 - t0) + (t2 - t) / (t2 - t0) * da1 + (t - t0) / (t2 - t0) * da2;
        Vec3 db2 = (a3 - a2) / (t3 - t1) + (t3 - t) / (t3 - t1) * da2 + (t - t1) / (t3 - t1) * da3;
        *deriv = (b2 - b1) / (t2 - t1) + (t2 - t) / (t2 - t1) * db1 + (t - t1) / (t2 - t1) * db2;
    }
}

// Compares the squared length, so the limit is a length of one millionth; a NaN vector also fails
// the test.
bool Usable(const Vec3& v) { return glm::dot(v, v) > 1e-12f; }
}  // namespace

void SplineComputer::Rebuild() {
    // Clearing the flag forces the build, since points that moved without changing in number would
    // not trigger one.
    built_ = false;
    EnsureBuilt();
}

void SplineComputer::EnsureBuilt() const {
    // Only the number of children is compared. After a reordering of the children or a change of
    // `closed`, the old table stays in use until Rebuild is called.
    if (!built_ || static_cast<int>(points_.size()) != transform()->childCount()) BuildTable();
}

void SplineComputer::BuildTable() const {
    built_ = true;
    points_.clear();
    pointDist_.clear();
    segments_.clear();
    segFirstSample_.clear();
    sampleDist_.clear();
    sampleU_.clear();
    samplePos_.clear();
    length_ = 0;

    for (Transform* c : transform()->children()) points_.push_back(c->position());
    const int n = static_cast<int>(points_.size());
    loops_ = closed && n >= 2;

    // Four points give three segments when open and four when closed, the last one leading back to
    // point 0. Two closed points give a way out and a way back.
    const int segs = n < 2 ? 0 : (loops_ ? n : n - 1);
    for (int i = 0; i < segs; ++i) {
        Segment s;
        if (loops_) {
            // Adding n keeps the remainder from going negative: for i = 0 and n = 4 the neighbour
            // is point 3.
            s.p[0] = points_[static_cast<size_t>((i - 1 + n) % n)];
            s.p[1] = points_[static_cast<size_t>(i)];
            s.p[2] = points_[static_cast<size_t>((i + 1) % n)];
            s.p[3] = points_[static_cast<size_t>((i + 2) % n)];
        } else {
            s.p[1] = points_[static_cast<size_t>(i)];
            s.p[2] = points_[static_cast<size_t>(i + 1)];
            // The open ends mirror the neighbour, so the end segments neither bulge nor kink.
            s.p[0] = i > 0 ? points_[static_cast<size_t>(i - 1)] : 2.0f * s.p[1] - s.p[2];
            // With the last two points at x = 6 and x = 10, the mirrored one lies at x = 14.
            s.p[3] = i + 2 < n ? points_[static_cast<size_t>(i + 2)] : 2.0f * s.p[2] - s.p[1];
        }
        s.t[0] = 0;
        for (int k = 1; k < 4; ++k) s.t[k] = s.t[k - 1] + Knot(s.p[k - 1], s.p[k]);
        segments_.push_back(s);
    }

    // Summed in double so that many short steps on a long track do not pile up rounding error; the
    // table stores the sum as float.
    double dist = 0;
    Vec3 prev{0, 0, 0};
    auto addSample = [&](int seg, float u) {
        Vec3 p = CurvePoint(seg, u);
        if (!samplePos_.empty()) dist += glm::length(p - prev);
        prev = p;
        samplePos_.push_back(p);
        sampleU_.push_back(u);
        sampleDist_.push_back(static_cast<float>(dist));
    };
    for (int i = 0; i < segs; ++i) {
        const Segment& s = segments_[static_cast<size_t>(i)];
        float chord = glm::length(s.p[2] - s.p[1]);
        // A 10 m chord gets 40 samples, a 1 m chord is raised from 4 to 8, and a 200 m chord is
        // cut from 800 to 512.
        int count = std::clamp(static_cast<int>(std::ceil(chord / kSampleSpacing)), kMinSamples, kMaxSamples);
        segFirstSample_.push_back(static_cast<int>(sampleDist_.size()));
        // Stops short of u = 1, because that spot is the next segment's sample at u = 0 and would
        // be stored twice.
        for (int k = 0; k < count; ++k) addSample(i, static_cast<float>(k) / static_cast<float>(count));
    }
    if (segs > 0) {
        // The extra entry is the index of the closing sample, so Locate can read the entry after
        // any segment, the last included.
        segFirstSample_.push_back(static_cast<int>(sampleDist_.size()));
        addSample(segs - 1, 1.0f);
        length_ = sampleDist_.back();
    }

    for (int i = 0; i < n; ++i) {
        // On a closed spline segs equals n, so each point starts a segment and takes its distance
        // from that segment's first sample.
        if (i < segs)
            pointDist_.push_back(sampleDist_[static_cast<size_t>(segFirstSample_[static_cast<size_t>(i)])]);
        else
            pointDist_.push_back(length_);  // the last point of an open spline (or the only one)
    }

    // Bad connections are logged but stay in the list; ConnectionsAt filters them again. The
    // target's children are counted directly, so this check does not build the other spline's
    // table.
    for (size_t k = 0; k < connections.size(); ++k) {
        const SplineConnection& c = connections[k];
        std::string what;
        if (c.point < 0 || c.point >= n)
            what = "point " + std::to_string(c.point) + " is not a control point";
        else if (!c.spline)
            what = "names no spline";
        else if (c.targetPoint < 0 || c.targetPoint >= c.spline->transform()->childCount())
            what = "target point " + std::to_string(c.targetPoint) + " is not a control point of " +
                   rr::PathOf(c.spline->gameObject());
        if (!what.empty()) Debug::LogError(rr::PathOf(gameObject()) + ": connection " + std::to_string(k) + " " + what);
    }
}

Vec3 SplineComputer::CurvePoint(int seg, float u) const {
    const Segment& s = segments_[static_cast<size_t>(seg)];
    // Exact at the control points, so a follower standing on one sits exactly there.
    if (u <= 0) return s.p[1];
    if (u >= 1) return s.p[2];
    Vec3 p;
    // Maps u from 0..1 onto the middle knot interval, the only part of the four-point curve that
    // belongs to this segment.
    Pyramid(s.p, s.t, s.t[1] + (s.t[2] - s.t[1]) * u, &p, nullptr);
    return p;
}

Vec3 SplineComputer::CurveForward(int seg, float u) const {
    const Segment& s = segments_[static_cast<size_t>(seg)];
    Vec3 d;
    Pyramid(s.p, s.t, s.t[1] + (s.t[2] - s.t[1]) * std::clamp(u, 0.0f, 1.0f), nullptr, &d);
    // Coincident control points leave no derivative: fall back on the chords around them.
    if (!Usable(d)) d = s.p[2] - s.p[1];
    // If the segment's own ends coincide too, the chord between the outer neighbours gives the
    // direction; failing that, a fixed axis keeps the result a unit vector.
    if (!Usable(d)) d = s.p[3] - s.p[0];
    if (!Usable(d)) return Vec3(0, 0, 1);
    return glm::normalize(d);
}

int SplineComputer::pointCount() const {
    EnsureBuilt();
    return static_cast<int>(points_.size());
}

GameObject* SplineComputer::ControlPoint(int i) const { return transform()->GetChild(i)->gameObject(); }

Vec3 SplineComputer::PointPosition(int i) const {
    EnsureBuilt();
    RR_ASSERT(i >= 0 && i < static_cast<int>(points_.size()), "control point " + std::to_string(i) + " out of range");
    return points_[static_cast<size_t>(i)];
}

float SplineComputer::PointDistance(int i) const {
    EnsureBuilt();
    RR_ASSERT(i >= 0 && i < static_cast<int>(pointDist_.size()),
              "control point " + std::to_string(i) + " out of range");
    return pointDist_[static_cast<size_t>(i)];
}

float SplineComputer::length() const {
    EnsureBuilt();
    return length_;
}

bool SplineComputer::loops() const {
    EnsureBuilt();
    // A closed spline whose points all share one place has no length and counts as not looping, so
    // nothing wraps by a length of zero.
    return loops_ && length_ > 0;
}

float SplineComputer::ClampDistance(float d) const {
    EnsureBuilt();
    if (!std::isfinite(d)) return 0;
    if (loops_ && length_ > 0) {
        // With a length of 100, 250 becomes 50, and -30 stays -30 here and becomes 70 on the next
        // line.
        d = std::fmod(d, length_);
        if (d < 0) d += length_;
        // A tiny negative remainder plus the length can round to the length itself, which lies
        // outside the half-open range.
        if (d >= length_) d = 0;
        return d;
    }
    return std::clamp(d, 0.0f, length_);
}

void SplineComputer::Locate(float d, int& seg, float& u) const {
    // Finds the last sample at or before d. Needs at least two samples, or the unsigned
    // subtraction below would wrap; Evaluate calls this only when a segment exists, and one
    // segment alone has nine.
    auto j = static_cast<size_t>(std::upper_bound(sampleDist_.begin(), sampleDist_.end(), d) - sampleDist_.begin());
    j = j == 0 ? 0 : j - 1;
    // At the very end of the curve the search gives the last sample, which has no successor;
    // stepping back one keeps j + 1 valid and f becomes 1.
    j = std::min(j, sampleDist_.size() - 2);
    // The same search over the segments' first samples: with starts 0, 8, 16 and j = 10, the
    // segment is 1.
    seg = static_cast<int>(std::upper_bound(segFirstSample_.begin(), segFirstSample_.end(), static_cast<int>(j)) -
                           segFirstSample_.begin()) -
          1;
    seg = std::clamp(seg, 0, SegmentCount() - 1);
    float d0 = sampleDist_[j], d1 = sampleDist_[j + 1];
    float f = d1 > d0 ? std::clamp((d - d0) / (d1 - d0), 0.0f, 1.0f) : 0.0f;
    float u0 = sampleU_[j];
    // When the next sample opens the following segment its stored u is 0, so 1 stands in for it.
    // With eight samples the last span then runs from 0.875 to 1 and not back to 0.
    float u1 = static_cast<int>(j + 1) == segFirstSample_[static_cast<size_t>(seg) + 1] ? 1.0f : sampleU_[j + 1];
    u = u0 + (u1 - u0) * f;
    // The curve's speed changes within a sample span (most where short and long segments meet),
    // so the linear guess can be off by millimetres: Newton steps on the chord from the sample
    // bring the point onto the asked distance.
    const Segment& sg = segments_[static_cast<size_t>(seg)];
    const float span = sg.t[2] - sg.t[1];
    const float want = d - d0;
    // When f is 0 or 1 the point is already on a sample and needs no correction.
    for (int it = 0; it < 2 && f > 0 && f < 1; ++it) {
        Vec3 p, dp;
        Pyramid(sg.p, sg.t, sg.t[1] + span * u, &p, &dp);
        float speed = glm::length(dp) * span;  // metres per unit of u
        // Written as a negation so that a NaN speed stops the loop as well as a near-zero one.
        if (!(speed > 1e-6f)) break;
        // Divides the missing metres by the speed: 0.002 m short at 10 m per unit moves u by
        // 0.0002. The clamp keeps the step inside the sample span.
        u = std::clamp(u + (want - glm::length(p - samplePos_[j])) / speed, u0, u1);
    }
}

SplineSample SplineComputer::Evaluate(float distance) const {
    EnsureBuilt();
    SplineSample s;
    if (segments_.empty()) {
        // No curve: an empty spline sits at its own object, a single point at that point.
        s.position = points_.empty() ? transform()->position() : points_[0];
        s.forward = transform()->forward();
        s.rotation = rr::LookRotation(s.forward);
        return s;
    }
    s.distance = ClampDistance(distance);
    s.percent = DistanceToPercent(s.distance);
    int seg;
    float u;
    Locate(s.distance, seg, u);
    s.position = CurvePoint(seg, u);
    s.forward = CurveForward(seg, u);
    s.rotation = rr::LookRotation(s.forward);
    return s;
}

SplineSample SplineComputer::EvaluatePercent(float percent) const { return Evaluate(PercentToDistance(percent)); }

float SplineComputer::DistanceToPercent(float distance) const {
    float len = length();
    return len > 0 ? distance / len : 0.0f;
}

// Not clamped here: a percent outside 0–1 gives a distance outside the curve, which Evaluate then
// brings into range.
float SplineComputer::PercentToDistance(float percent) const { return percent * length(); }

// Tests each chord between neighbouring samples, so the cost grows with the number of samples, and
// the answer is nearest to the chords and not to the exact curve.
float SplineComputer::Project(const Vec3& q) const {
    EnsureBuilt();
    if (samplePos_.size() < 2) return 0;
    float best = -1, bestDist = 0;
    for (size_t j = 0; j + 1 < samplePos_.size(); ++j) {
        Vec3 a = samplePos_[j], ab = samplePos_[j + 1] - a;
        float len2 = glm::dot(ab, ab);
        // Where along the chord the nearest point falls, held between its ends; a chord of no
        // length uses its start.
        float f = len2 > 0 ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        Vec3 off = a + ab * f - q;
        float e = glm::dot(off, off);
        // The strict comparison keeps the earliest stretch when two are equally near.
        if (best < 0 || e < best) {
            best = e;
            // A chord from 2.0 m to 2.25 m with f = 0.4 gives 2.1 m.
            bestDist = sampleDist_[j] + (sampleDist_[j + 1] - sampleDist_[j]) * f;
        }
    }
    return ClampDistance(bestDist);
}

JunctionControl* SplineComputer::Junction(int i) const {
    if (i < 0 || i >= transform()->childCount()) return nullptr;
    return ControlPoint(i)->GetComponent<JunctionControl>();
}

// The pointers lead into `connections`, so they hold only until that list is changed.
std::vector<const SplineConnection*> SplineComputer::ConnectionsAt(int i) const {
    std::vector<const SplineConnection*> out;
    for (const SplineConnection& c : connections) {
        if (c.point != i) continue;
        SplineComputer* target = c.spline.get();
        if (!target || c.targetPoint < 0 || c.targetPoint >= target->transform()->childCount()) continue;
        out.push_back(&c);
    }
    return out;
}

int SplineComputer::NextPointAfter(float distance) const {
    EnsureBuilt();
    // Strictly greater, so a point exactly at the distance is passed over: with points at 0, 10
    // and 25, a distance of 10 gives index 2 and 25 gives -1.
    auto it = std::upper_bound(pointDist_.begin(), pointDist_.end(), distance);
    return it == pointDist_.end() ? -1 : static_cast<int>(it - pointDist_.begin());
}

RR_REFLECT(SplineConnection) {
    rr::Type<SplineConnection>("SplineConnection")
        .field("point", &SplineConnection::point)
        .field("spline", &SplineConnection::spline)
        .field("targetPoint", &SplineConnection::targetPoint);
}

// The cached table is not registered, since it can be rebuilt from the children at any time.
RR_REFLECT(SplineComputer) {
    rr::Type<SplineComputer>("SplineComputer")
        .base<Behaviour>()
        .field("closed", &SplineComputer::closed)
        .field("connections", &SplineComputer::connections)
        .method("Rebuild", &SplineComputer::Rebuild);
}
