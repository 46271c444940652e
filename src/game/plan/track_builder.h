#pragma once
// The /Track object of a plan: each line as a spline through its control points, the junctions
// wired as the level patterns have them (the line runs on past the junction to a buffer stop; the
// left branch starts at its point j, the right one at a later point k; junction records on all four
// points, flag false; the two turn triggers between the sign and point j), and everything that
// stands along the lines, each placed with an "at" record. It also keeps the ground each of those
// covers, for the scenery to keep off.
#include <string>
#include <vector>

#include "engine/reflect/load_context.h"
#include "game/plan/footprint.h"
#include "game/plan/level_plan.h"
#include "game/plan/line_path.h"

namespace plan {
/// One line as laid.
struct LaidLine {
    std::string name;                   ///< "Main", "L1", "R1"…
    const Line* line = nullptr;         ///< its plan
    LinePath path;                      ///< its course
    std::vector<float> points;          ///< distances of the spline's control points
    int left = -1, right = -1;          ///< its junction's branch points (indexes into `points`), or -1
    int leftLine = -1, rightLine = -1;  ///< the branches (indexes of the laid lines), or -1
};

/// Lays out a sound plan's lines and writes the track.
class TrackBuilder {
public:
    /// `start`: where the main line starts (the end of the roster's siding).
    TrackBuilder(const LevelPlan& plan, const Pose& start);

    /// The /Track object.
    rr::json Track();
    /// The lines, the main line first, then each junction's left and right branch.
    const std::vector<LaidLine>& lines() const { return lines_; }
    /// Every rectangle that something along the lines covers (filled by Track()).
    const std::vector<GroundRect>& covered() const { return covered_; }

private:
    int Lay(const Line& line, const std::string& name, const Pose& start);
    rr::json Spline(const LaidLine& l) const;
    rr::json At(const LaidLine& l, float distance, const Vec3& offset, const std::string& prefab);
    rr::json Junction(const LaidLine& l, int number);
    rr::json Station(const LaidLine& l);
    void Signals(const LaidLine& l, rr::json& children);

    std::vector<LaidLine> lines_;
    std::vector<GroundRect> covered_;
    // Numbers handed out so far to coin runs, signals and roads.
    int coins_ = 0, signals_ = 0, roads_ = 0;
};
}  // namespace plan
