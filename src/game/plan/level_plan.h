#pragma once
// A level plan as read from assets/levels/NN.json: the main line and its chain of junctions, each
// line with what stands along it, and the level's look. Distances are metres along a line from its
// first point; every `where` is "file: pointer" of the value in the plan, for messages.
//
//   {"scene": "Railway Track1", "title": "First junction", "description": "One line for the menu.",
//    "theme": "green", "seed": 1, "density": 1, "time": "day", "weather": "clear", "weatherButton": true,
//    "main": {                                         a line:
//      "track": [{"straight": 560}, {"curve": 30, "radius": 400, "side": "left"}],
//      "coins": [120], "fountains": 40, "river": {"at": 0, "side": "left", "offset": 45},
//      "signals": [{"at": 300, "sensor": 100, "road": {"at": 80, "side": "right", "offset": 60}}],
//      "junction": {"at": 320, "leadsOn": "right", "sign": 120, "gap": 15,
//                   "left": LINE, "right": LINE}}}      the branch that leads on: a junction or
//                                                       "station": {"at": 750, "zone": 40}
//
// Only the branch that leads on carries a junction or the station; the way on ends in the line
// with the station. The other branch, and a line past its junction, end in a buffer stop.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plan {
/// Which way: a curve's turn, a branch, the side of the line something stands on.
enum class Side { left, right };

/// One piece of a line: a straight of `length` metres, or a curve turning `degrees` at `radius`.
struct Piece {
    bool curve = false;      ///< a curve (else a straight)
    float length = 0;        ///< metres along the piece (a curve's arc length)
    float degrees = 0;       ///< how far a curve turns
    float radius = 0;        ///< a curve's radius, metres
    Side side = Side::left;  ///< the way a curve turns
};

/// Something set beside the line (a road, a river), `offset` metres to one side of the point `at`.
struct Beside {
    float at = 0;            ///< where along the line
    Side side = Side::left;  ///< which side of the line
    float offset = 0;        ///< metres out from the line
    std::string where;       ///< where the plan says it
};

/// A signal at `at`, turned green when the train passes its sensor at `sensor`; with a road beside
/// the line, the same sensor sends the road's van on its way.
struct Signal {
    float at = 0;                ///< where the signal stands
    float sensor = 0;            ///< where its sensor lies, before it
    std::optional<Beside> road;  ///< a road beside the line, its van sent by the sensor
    std::string where;           ///< where the plan says it
};

/// The station: where its platform stands, and the parking zone's length (0: the prefab's own).
struct Station {
    float at = 0;       ///< the platform's place (its middle)
    float zone = 0;     ///< the parking zone's length, metres
    std::string where;  ///< where the plan says it
};

struct Junction;

/// One line of track (a spline) and what stands along it.
struct Line {
    std::vector<Piece> track;            ///< the pieces, in order
    float length = 0;                    ///< the sum of the pieces
    std::vector<float> coins;            ///< where each coin run starts
    std::vector<Signal> signals;         ///< the signals along the line
    std::optional<Station> station;      ///< the station, on the line the way on ends in
    std::optional<float> fountains;      ///< where the fountains stand
    std::optional<Beside> river;         ///< a river alongside
    std::unique_ptr<Junction> junction;  ///< the junction on this line, if any
    std::string where;                   ///< where the plan gives the line
};

/// A junction on a line: the left branch leaves at `at`, the right one `gap` metres later; the
/// line itself runs on to a buffer stop, as does the branch that does not lead on.
struct Junction {
    float at = 0;               ///< where the left branch leaves the line
    float sign = 0;             ///< how far before `at` the warning sign stands
    float gap = 0;              ///< metres between the two branch points
    Side leadsOn = Side::left;  ///< the branch that leads on
    Line left;                  ///< the left branch
    Line right;                 ///< the right branch
    std::string where;          ///< where the plan gives the junction

    /// The branch that leads on.
    Line& way() { return leadsOn == Side::left ? left : right; }
    /// The branch that leads on.
    const Line& way() const { return leadsOn == Side::left ? left : right; }
};

/// A whole level plan.
struct LevelPlan {
    std::string file;               ///< the plan file, for messages
    std::string scene;              ///< the scene it is ("Railway TrackN")
    std::string title;              ///< the short name in the level select
    std::string description;        ///< the line in the level select
    std::string theme;              ///< the scenery theme's name
    std::string themeWhere;         ///< where the plan names its theme
    uint64_t seed = 0;              ///< where the scenery falls
    float density = 1;              ///< scenery per metre of line, relative to the usual
    bool night = false;             ///< the level starts at night
    std::string weather = "clear";  ///< the weather it starts in: clear, cloudy, rain or snow
    bool weatherButton = true;      ///< the HUD has the weather button
    Line main;                      ///< the main line
};
}  // namespace plan
