#pragma once
// What a level's data says a drive meets, read from a dump of the level's first frame: the splines
// with their control points, connections and junction records, and the volumes lying on the line
// (junction signs, turn triggers, parking zones, dead ends). A drive is walked along the track as
// the train would go, with the rules of the junctions: a point with a connection and no junction
// record always leads on, a point with a record only once a turn trigger armed it, and a trigger
// fires for the turn pending (a turn button counts only after a junction sign).
//
// The scenario tests use it to say, for any level, which key is the wrong turn at the first
// junction, where a drive with no turn or with the wrong turn must end, and how far the station
// lies on the way the signs show.
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/app_runner.h"
#include "engine/core/math.h"

namespace scenetest {
using apptest::json;

/// A turn as the game names it: "left", "right", or "none".
using TurnName = std::string;

/// How a walked drive ends.
enum class DriveEnd {
    DeadEnd,  ///< the sensor meets a dead-end volume
    Station,  ///< the train reaches a parking zone it stops in (a drive that stops at stations)
    LineEnd,  ///< the line runs out: the train stands at the end of an open spline
    Lost,     ///< the walk gave up (a loop, or more track than any level has)
};

/// A walked drive.
struct Drive {
    DriveEnd end = DriveEnd::Lost;
    std::string at;                        ///< the dead-end volume or the parking zone met last, or empty
    std::vector<std::string> splines;      ///< the splines the locomotive runs on, in order
    std::vector<std::string> signs;        ///< the junction signs passed, in order
    std::vector<std::string> zonesPassed;  ///< parking zones the train rolls through on its way
    double metres = 0;                     ///< from the start to where the drive ends
    /// The spline the drive ends on.
    std::string lastSpline() const { return splines.empty() ? "" : splines.back(); }
};

/// The level's track and the volumes on it, from a first-frame dump.
class LevelRoute {
public:
    /// Reads the dump; `train` is the roster's train whose locomotive starts the drive.
    explicit LevelRoute(const json& firstFrame, const std::string& train = "/Trains/Train0");

    /// Empty when the dump held a track to walk, else what was missing.
    const std::string& error() const { return error_; }
    /// The spline the locomotive starts on.
    const std::string& startSpline() const { return startSpline_; }

    /// The throttle open and `turn` pressed whenever the turn buttons take a press ("none": no
    /// turn at all); the drive ends at a dead end or where the line runs out.
    Drive DriveWithTurn(const TurnName& turn) const;
    /// At every junction sign the turn it shows, up to the first parking zone on the way.
    Drive DriveAsShown() const;
    /// The turn a junction sign shows ("left" when both arrows are set, as the HUD has it), or
    /// "none" when it shows neither or is no sign.
    TurnName ShownTurn(const std::string& sign) const;

private:
    struct Connection {
        int point = 0;
        std::string spline;
        int target = 0;
    };
    struct Line {
        std::vector<Vec3> points;
        std::vector<bool> junction;  // the point carries a junction record
        std::vector<Connection> connections;
        bool closed = false;
        std::vector<Vec3> samples;     // the curve, about a metre apart
        std::vector<double> sampleAt;  // metres along of each sample
        std::vector<double> pointAt;   // metres along of each control point
        double length = 0;
    };
    enum class Kind { Sign, Trigger, Zone, DeadEnd };
    struct Volume {
        std::string path;
        Kind kind = Kind::Sign;
        TurnName shows = "none";  // Sign
        TurnName turn = "none";   // Trigger
        std::string spline1, spline2;
        int s1 = 0, s2 = 0;
    };
    struct OnLine {
        double at = 0;  // metres along the spline
        size_t volume = 0;
    };

    Drive Walk(const TurnName& press, bool stopAtStations) const;
    void Sample(Line& line) const;

    std::map<std::string, Line> lines_;
    std::vector<Volume> volumes_;
    std::map<std::string, std::vector<OnLine>> onLine_;  // by spline, in order along it
    std::string startSpline_;
    double startAt_ = 0;
    std::string error_;
};

/// The key that presses a turn button: A for left, D for right.
inline std::string TurnKey(const TurnName& turn) { return turn == "left" ? "A" : turn == "right" ? "D" : ""; }
/// The other turn of a junction.
inline TurnName OtherTurn(const TurnName& turn) { return turn == "left" ? "right" : turn == "right" ? "left" : "none"; }
/// Seconds of game time a train takes over `metres` from rest at full throttle: 2 units a second
/// up to 20, then 20 a second.
inline double SecondsToCover(double metres) {
    return metres <= 100 ? std::sqrt(metres > 0 ? metres : 0.0) : 10 + (metres - 100) / 20;
}
/// A drive's end in words, for messages.
std::string Describe(const Drive& d);
}  // namespace scenetest
