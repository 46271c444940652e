#pragma once
// A follower moves its object along a spline: each frame it advances by speed × scaled frame time,
// then puts the object on the curve, facing along it with the world up.
//
// Position. The position is read and written in the follower's own mode: relative (0 at the first
// control point, 1 at the end) or absolute (metres from the first control point). The value written
// is the value read back, so a recorded position restores exactly.
//
// Control points. Every control point the follower passes or reaches during a move is reported on
// `onNode`, in order, with the follower standing on that point; several may be reported in one
// frame. The point it starts a move on is not reported (it was reported when reached, or it is
// where the follower was put). A listener decides there whether the follower leaves along a
// connection of that point: `Switch(connection)` names the connection, `SwitchAny()` takes one of
// the point's connections (a seeded random pick where several leave from it, or the first in list
// order when `randomConnection` is off). The follower then continues forward on the other spline
// from the connected point with the rest of the move, and does not report that point.
// A listener that writes the position or the spline instead ends the move there.
// Scene data wires the report with `nodeReached`, calls made after `onNode` for each point; a
// called operation finds the follower and its point through SplineFollower::Reporting().
//
// Plain continuations. A connection at a control point that carries no junction record
// (JunctionControl) is a plain continuation, one track running into the next: when no listener has
// decided, the follower itself leaves along it, so every follower takes it whatever is wired to it.
// At a point with a junction record the follower stays on its spline unless a listener says
// otherwise; the game's junction rule reads the record's flag and decides.
//
// Ends. At the end of an open spline a follower that does not leave along a connection stops there:
// its position is clamped to the end and its speed is kept. On a closed spline it goes round.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/reflect/binding.h"
#include "platform/splines/spline_computer.h"

/// How a follower's position is expressed.
enum class PositionMode : int {
    Relative = 0,  ///< 0 at the first control point, 1 at the end of the spline
    Absolute = 1,  ///< metres along the spline from the first control point
};

/// Moves its object along a spline and reports the control points it reaches.
class SplineFollower : public Behaviour {
public:
    Ref<SplineComputer> spline;                          ///< the spline followed now
    PositionMode positionMode = PositionMode::Absolute;  ///< how `position` is read and written
    bool follow = true;                                  ///< moves on each frame while true
    Vec3 offset{0, 0, 0};                                ///< from the curve, in its frame (x right, y up, z forward)
    bool randomConnection = true;                        ///< SwitchAny picks at random (false: the first)

    /// Raised for each control point reached during a move: (this follower, control point index on
    /// the spline it is on). Listeners may call Switch or SwitchAny.
    Event<SplineFollower*, int> onNode;
    /// Calls made for each control point reached, after `onNode` (scene-data wiring).
    std::vector<rr::Binding> nodeReached;

    /// The follower whose control point is being reported now, or nullptr.
    static SplineFollower* Reporting() { return s_reporting; }
    /// Forgets the follower being reported (a report cut short by a failed test; tests).
    static void ResetReporting() { s_reporting = nullptr; }

    /// Speed in metres per second, never negative.
    float speed() const { return speed_; }
    /// Sets the speed; a negative value stores its magnitude.
    void SetSpeed(float v);

    /// Position in the follower's own mode.
    float GetPosition() const { return position_; }
    /// Sets the position in the follower's own mode and puts the object there.
    void SetPosition(float value);
    /// Position as a distance in metres.
    float GetDistance() const;
    /// Sets the position as a distance in metres (stored exactly in absolute mode).
    void SetDistance(float metres);
    /// Position as a relative value 0–1.
    float GetPercent() const;
    /// Sets the position as a relative value 0–1 (stored exactly in relative mode).
    void SetPercent(float percent);
    /// Changes the mode, converting the stored position so the follower stays where it is.
    void SetPositionMode(PositionMode mode);
    /// Moves onto another spline, keeping the position value in the follower's mode.
    void SetSpline(SplineComputer* s);
    /// Moves onto another spline at a distance in metres.
    void SetSpline(SplineComputer* s, float metres);

    /// While a control point is being reported: leaves along this connection. Otherwise moves at
    /// once to the connection's target point. False when the connection leads nowhere.
    bool Switch(const SplineConnection& connection);
    /// While a control point is being reported: leaves along one of that point's connections.
    /// False when the point has none or nothing is being reported.
    bool SwitchAny();
    /// True while `onNode` is being raised for a control point.
    bool reporting() const { return reporting_; }
    /// The control point being reported, or -1.
    int reportedPoint() const { return reporting_ ? atPoint_ : -1; }
    /// True when the follower stands at the end of an open spline.
    bool atEnd() const;

    /// Moves forward by `metres`, reporting control points and leaving along connections as a
    /// frame's move does.
    void Move(float metres);
    /// Puts the object on the curve at the current position.
    void Place();

    /// Brings the position into range and puts the object on the curve.
    void OnEnable() override;
    /// Moves by speed × scaled frame time while `follow` is on.
    void Update() override;

private:
    enum class Decision { None, Connection, Any };
    float ToDistance(SplineComputer* s, float value) const;
    float FromDistance(SplineComputer* s, float metres) const;
    float InRange(SplineComputer* s, float value) const;
    void Moved();  // an outside write: forget the point stood on, end any move under way
    const SplineConnection* Pick(SplineComputer* s, int point);

    static inline SplineFollower* s_reporting = nullptr;
    float speed_ = 0;
    float position_ = 0;
    int atPoint_ = -1;     // control point the follower stands on after reaching it, or -1
    Handle atSpline_;      // the spline atPoint_ belongs to
    unsigned writes_ = 0;  // counts outside writes, so a move notices one made by a listener
    bool reporting_ = false;
    Decision decision_ = Decision::None;
    SplineConnection chosen_;
};
