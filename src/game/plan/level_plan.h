#pragma once
// A level plan as read from assets/levels/NN.json: the main line and its chain of junctions, each
// line with what stands along it, and the level's look. Distances are metres along a line from its
// first point; every `where` is "file: pointer" of the value in the plan, for messages.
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
    bool curve = false;  ///< a curve (else a straight)
    float length = 0;    ///< metres along the piece (a curve's arc length)
    float degrees = 0;   ///< how far a curve turns
    float radius = 0;    ///< a curve's radius, metres
    Side side = Side::left;
};

/// Something set beside the line (a road, a river), `offset` metres to one side of the point `at`.
struct Beside {
    float at = 0;
    Side side = Side::left;
    float offset = 0;
    std::string where;
};

/// A signal at `at`, turned green when the train passes its sensor at `sensor`; with a road beside
/// the line, the same sensor sends the road's van on its way.
struct Signal {
    float at = 0;
    float sensor = 0;
    std::optional<Beside> road;
    std::string where;
};

/// The station: where its platform stands, and the parking zone's length (0: the prefab's own).
struct Station {
    float at = 0;
    float zone = 0;
    std::string where;
};

struct Junction;

/// One line of track (a spline) and what stands along it.
struct Line {
    std::vector<Piece> track;
    float length = 0;          ///< the sum of the pieces
    std::vector<float> coins;  ///< where each coin run starts
    std::vector<Signal> signals;
    std::optional<Station> station;
    std::optional<float> fountains;      ///< where the fountains stand
    std::optional<Beside> river;         ///< a river alongside
    std::unique_ptr<Junction> junction;  ///< the junction on this line, if any
    std::string where;
};

/// A junction on a line: the left branch leaves at `at`, the right one `gap` metres later; the
/// line itself runs on to a buffer stop, as does the branch that does not lead on.
struct Junction {
    float at = 0;
    float sign = 0;  ///< how far before `at` the warning sign stands
    float gap = 0;   ///< metres between the two branch points
    Side leadsOn = Side::left;
    Line left, right;
    std::string where;

    /// The branch that leads on.
    Line& way() { return leadsOn == Side::left ? left : right; }
    const Line& way() const { return leadsOn == Side::left ? left : right; }
};

/// A whole level plan.
struct LevelPlan {
    std::string file;  ///< the plan file, for messages
    std::string scene, title, description;
    std::string theme;
    std::string themeWhere;  ///< where the plan names its theme
    uint64_t seed = 0;
    float density = 1;   ///< scenery per metre of line, relative to the usual
    bool night = false;  ///< the level starts at night
    std::string weather = "clear";
    bool weatherButton = true;
    Line main;
};
}  // namespace plan
