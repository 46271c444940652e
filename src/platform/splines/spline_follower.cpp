/*
 * Advances an object along a spline and across its connections, reporting control points on the
 * way. Move works in metres and goes from point to point: at each one it places the object, calls
 * the listeners, then acts on the decision that Switch or SwitchAny recorded, until the distance
 * is used up. The position setters go through Moved, which raises a write count; a move in
 * progress compares that count after its listeners have run and gives up if it changed. ToDistance
 * and FromDistance are the bridge between metres and the mode in which the position is stored.
 */
#include "platform/splines/spline_follower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/reflect/reflect.h"
#include "platform/splines/junction_control.h"

namespace {
// A move reports at most this many control points; only broken track data (a ring of zero-length
// connections) could ask for more.
constexpr int kMaxReportsPerMove = 10000;
}  // namespace

// NaN and infinity become 0, and -3 becomes 3, so a move never receives a negative distance from
// the speed.
void SplineFollower::SetSpeed(float v) { speed_ = std::isfinite(v) ? std::fabs(v) : 0.0f; }

float SplineFollower::ToDistance(SplineComputer* s, float value) const {
    if (positionMode == PositionMode::Absolute) return value;
    // On a 50 m spline a relative 0.4 is 20 m; without a spline there is no length to scale by, so
    // the result is 0.
    return s ? s->PercentToDistance(value) : 0.0f;
}

float SplineFollower::FromDistance(SplineComputer* s, float metres) const {
    if (positionMode == PositionMode::Absolute) return metres;
    return s ? s->DistanceToPercent(metres) : 0.0f;
}

// The spline must not be null. Relative values are wrapped or clamped as they are, without a
// detour through metres, so a value already in range reads back exactly as written.
float SplineFollower::InRange(SplineComputer* s, float value) const {
    if (!std::isfinite(value)) return 0;
    if (positionMode == PositionMode::Absolute) return s->ClampDistance(value);
    if (s->loops()) {
        // On a looping spline 1.25 becomes 0.25 and -0.25 becomes 0.75.
        float v = std::fmod(value, 1.0f);
        if (v < 0) v += 1.0f;
        // Adding 1 to a tiny negative remainder can round to 1, which is the same place as 0.
        return v >= 1.0f ? 0.0f : v;
    }
    return std::clamp(value, 0.0f, 1.0f);
}

void SplineFollower::Moved() {
    atPoint_ = -1;
    ++writes_;
}

void SplineFollower::SetPosition(float value) {
    // Called even when the value does not change, so a listener that writes the current position
    // still ends the move.
    Moved();
    // Without a spline (while scene data is still being read) the value is kept as given: the
    // mode and the spline may arrive later.
    SplineComputer* s = spline.get();
    position_ = s ? InRange(s, value) : value;
    Place();
}

float SplineFollower::GetDistance() const { return ToDistance(spline.get(), position_); }

void SplineFollower::SetDistance(float metres) { SetPosition(FromDistance(spline.get(), metres)); }

float SplineFollower::GetPercent() const {
    if (positionMode == PositionMode::Relative) return position_;
    SplineComputer* s = spline.get();
    return s ? s->DistanceToPercent(position_) : 0.0f;
}

void SplineFollower::SetPercent(float percent) {
    if (positionMode == PositionMode::Relative) return SetPosition(percent);
    SplineComputer* s = spline.get();
    SetPosition(s ? s->PercentToDistance(percent) : 0.0f);
}

void SplineFollower::SetPositionMode(PositionMode mode) {
    if (mode == positionMode) return;
    // The metres must be read before the mode changes, because GetDistance interprets the stored
    // value by it: 20 m on a 50 m spline becomes 0.4. Moved is not called, so the point stood on
    // is kept. Without a spline the position becomes 0.
    float metres = GetDistance();
    positionMode = mode;
    position_ = FromDistance(spline.get(), metres);
}

void SplineFollower::SetSpline(SplineComputer* s) {
    spline = s;
    // The number is kept, not the place: relative 0.5 is the middle of the new spline, while
    // absolute 30 stays 30 m, or the end if an open spline is shorter.
    SetPosition(position_);
}

void SplineFollower::SetSpline(SplineComputer* s, float metres) {
    // Assigned first, because SetDistance converts the metres with the new spline's length.
    spline = s;
    SetDistance(metres);
}

bool SplineFollower::atEnd() const {
    SplineComputer* s = spline.get();
    return s && !s->loops() && GetDistance() >= s->length();
}

bool SplineFollower::Switch(const SplineConnection& c) {
    SplineComputer* target = c.spline.get();
    if (!target || c.targetPoint < 0 || c.targetPoint >= target->pointCount()) {
        Debug::LogError(rr::PathOf(gameObject()) +
                        ": SplineFollower cannot switch: the connection leads to no control point");
        return false;
    }
    // During a report the choice is only recorded, as a copy; Move acts on it once the listeners
    // have returned, so the last call wins.
    if (reporting_) {
        decision_ = Decision::Connection;
        chosen_ = c;
        return true;
    }
    // Must come before the two assignments below, since it resets atPoint_ through Moved.
    SetSpline(target, target->PointDistance(c.targetPoint));
    // Standing on the connected point: the next move starts from it without reporting it.
    atPoint_ = c.targetPoint;
    atSpline_ = target->handle();
    return true;
}

bool SplineFollower::SwitchAny() {
    if (!reporting_) return false;
    SplineComputer* s = spline.get();
    // Checked now so the caller learns at once that there is no way off; the connection itself is
    // picked later, in Move.
    if (!s || s->ConnectionsAt(atPoint_).empty()) return false;
    decision_ = Decision::Any;
    return true;
}

const SplineConnection* SplineFollower::Pick(SplineComputer* s, int point) {
    std::vector<const SplineConnection*> all = s->ConnectionsAt(point);
    if (all.empty()) return nullptr;
    // Draw only for a real choice, so single connections leave the seeded sequence untouched.
    if (all.size() == 1 || !randomConnection) return all.front();
    return all[static_cast<size_t>(rr::Random::Range(0, static_cast<int>(all.size())))];
}

void SplineFollower::Move(float metres) {
    SplineComputer* s = spline.get();
    if (!s) return;
    if (!(metres > 0)) metres = 0;  // forward only; NaN moves nothing
    // The point index means nothing on another spline, and the public `spline` field can be
    // assigned without passing through Moved.
    if (atSpline_ != s->handle()) atPoint_ = -1;
    float from = ToDistance(s, InRange(s, position_));
    float remaining = metres;
    bool ended = false;  // no control point ahead on an open spline

    for (int reports = 0; reports < kMaxReportsPerMove; ++reports) {
        const int n = s->pointCount();
        const bool loops = s->loops();
        int next;
        // Standing on a point, the next one is found by index and not by distance. With points at
        // 0, 10, 10 and 25, a search by distance from the second would skip the third.
        if (atPoint_ >= 0)
            next = atPoint_ + 1 < n ? atPoint_ + 1 : (loops ? 0 : -1);
        else
            next = s->NextPointAfter(from);
        if (next < 0 && loops && n > 0) next = 0;
        if (next < 0) {
            ended = true;
            break;
        }
        float at = s->PointDistance(next);
        // Point 0 has distance 0, so on a loop the way to it is the rest of the lap: from 95 on a
        // length of 100 it is 5.
        float delta = (next == 0 && loops) ? s->length() - from : at - from;
        // A point reached with exactly the remaining distance is still reported in this move.
        if (delta > remaining) break;

        // The position, the point and the object are all brought up to date before the report, so
        // listeners see the follower standing there.
        remaining -= delta;
        from = at;
        atPoint_ = next;
        atSpline_ = s->handle();
        position_ = FromDistance(s, from);
        Place();

        decision_ = Decision::None;
        reporting_ = true;
        SplineFollower* outer = s_reporting;  // a listener may move another follower meanwhile
        s_reporting = this;
        const unsigned writes = writes_;
        onNode.Raise(this, next);
        // Scene-data calls are skipped when an `onNode` listener has already moved the follower
        // off this point.
        if (writes_ == writes && spline.get() == s && !nodeReached.empty()) rr::InvokeAll(nodeReached);
        s_reporting = outer;
        reporting_ = false;
        // The listener's position stands and the remaining metres are dropped.
        if (writes_ != writes || spline.get() != s) return;  // a listener moved the follower itself

        SplineConnection leave;
        bool leaving = false;
        if (decision_ == Decision::Connection) {
            leave = chosen_;
            leaving = true;
        } else if (decision_ == Decision::Any || !s->Junction(next)) {
            // A point without a junction record is a plain continuation when a connection leaves it.
            if (const SplineConnection* c = Pick(s, next)) {
                leave = *c;
                leaving = true;
            }
        }
        decision_ = Decision::None;
        // Staying on the spline, the loop goes on from this point with what is left.
        if (!leaving) continue;
        SplineComputer* t = leave.spline.get();
        // Checked again at the moment of use; if the target is not valid, the follower carries on
        // along its current spline.
        if (!t || leave.targetPoint < 0 || leave.targetPoint >= t->pointCount()) continue;
        // Changes the fields directly and not through SetSpline, which would raise the write count
        // and forget the point stood on.
        s = t;
        spline = t;
        from = t->PointDistance(leave.targetPoint);
        atPoint_ = leave.targetPoint;
        atSpline_ = t->handle();
        position_ = FromDistance(t, from);
    }

    // Past the last point of an open spline the surplus is cut off: from 95 with 8 m left on a
    // length of 100, the result is 100.
    float to = ended ? std::min(from + remaining, s->length()) : s->ClampDistance(from + remaining);
    // Without any progress the point is kept, so a move of 0 metres neither forgets it nor reports
    // it again.
    if (to != from) atPoint_ = -1;
    position_ = FromDistance(s, to);
    Place();
}

void SplineFollower::Place() {
    SplineComputer* s = spline.get();
    if (!s) return;
    SplineSample at = s->Evaluate(GetDistance());
    // The offset is turned by the curve's rotation before it is added, so it stays on the same
    // side through bends.
    transform()->SetPositionAndRotation(at.position + at.rotation * offset, at.rotation);
}

void SplineFollower::OnEnable() {
    if (SplineComputer* s = spline.get()) {
        // A position stored before the spline was known has not been checked yet, so it is brought
        // into range here.
        position_ = InRange(s, position_);
        Place();
    }
}

void SplineFollower::Update() {
    if (!follow || !spline) return;
    Move(speed_ * Time::deltaTime);
}

// Position and speed are registered as properties, so writes through reflection run their setters;
// a position set before the spline is then kept raw until OnEnable.
RR_REFLECT(SplineFollower) {
    rr::Enum<PositionMode>("PositionMode", {{"relative", 0}, {"absolute", 1}});
    rr::Type<SplineFollower>("SplineFollower")
        .base<Behaviour>()
        .field("spline", &SplineFollower::spline)
        .field("positionMode", &SplineFollower::positionMode)
        .property("position", &SplineFollower::GetPosition, &SplineFollower::SetPosition)
        .property("speed", &SplineFollower::speed, &SplineFollower::SetSpeed)
        .field("follow", &SplineFollower::follow)
        .field("offset", &SplineFollower::offset)
        .field("randomConnection", &SplineFollower::randomConnection)
        .field("nodeReached", &SplineFollower::nodeReached)
        .method("SetSpeed", &SplineFollower::SetSpeed)
        .method("SetPosition", &SplineFollower::SetPosition)
        .method("SwitchAny", &SplineFollower::SwitchAny)
        .method("Place", &SplineFollower::Place);
}
