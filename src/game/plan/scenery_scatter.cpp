#include "game/plan/scenery_scatter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/plan/scene_json.h"

namespace plan {
namespace {
using rr::json;

// Pieces per metre of line at density 1.
constexpr float kTreesPerMetre = 1.6f / 100;
constexpr float kGrovesPerMetre = 1.0f / 250;
constexpr float kHillsPerMetre = 1.0f / 180;
// How far out from the line each kind stands, metres.
constexpr float kTreeNear = 12, kTreeFar = 70;
constexpr float kGroveNear = 20, kGroveFar = 110;
constexpr float kHillNear = 110, kHillFar = 320;
// Hills also rise beyond the ends of the line, up to this far.
constexpr float kHillBeyondEnds = 150;
// Room kept from a covered rectangle, metres.
constexpr float kRectRoom = 2;
// Tries for each piece before it is left out.
constexpr int kTries = 24;

/// A small, fast random stream (splitmix64): the same seed gives the same numbers everywhere.
class Stream {
public:
    explicit Stream(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    /// Uniform in [lo, hi).
    float Range(float lo, float hi) { return lo + (hi - lo) * static_cast<float>((Next() >> 40) * (1.0 / (1 << 24))); }
    /// Uniform whole number in [0, n).
    int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    /// A yaw in whole steps of 15 degrees.
    int Yaw() { return 15 * Below(24); }

private:
    uint64_t state_;
};

struct Placed {
    std::string prefab;
    Vec2 at;
    int yaw = 0;
    Vec3 scale{1, 1, 1};
};

class Scatter {
public:
    Scatter(const std::vector<LinePath>& paths, const ClearanceMap& lines, const ClearanceMap& covered,
            const GroundArea& ground)
        : paths_(paths), lines_(lines), covered_(covered), ground_(ground) {
        for (const LinePath& p : paths) total_ += p.length();
    }

    float total() const { return total_; }

    // A point `lateral` metres to one side of a random point of the lines, `beyond` metres past either end.
    Vec2 Beside(Stream& r, float nearest, float farthest, float beyond) {
        float pick = r.Range(0, total_);
        size_t i = 0;
        while (i + 1 < paths_.size() && pick > paths_[i].length()) pick -= paths_[i++].length();
        const LinePath& path = paths_[i];
        const float d = r.Range(-beyond, path.length() + beyond);
        const Pose pose = path.At(d);
        const float past = d < 0 ? d : (d > path.length() ? d - path.length() : 0);
        const float side = r.Below(2) ? 1.0f : -1.0f;
        const Vec3 p = pose.position + pose.forward() * past + pose.right() * (side * r.Range(nearest, farthest));
        return Vec2(p.x, p.z);
    }

    bool Fits(const Vec2& p, float reach) const {
        if (p.x - reach < ground_.lo.x || p.x + reach > ground_.hi.x || p.y - reach < ground_.lo.y ||
            p.y + reach > ground_.hi.y)
            return false;
        if (!lines_.Clear(p, reach + kLineRoom) || !covered_.Clear(p, reach + kRectRoom)) return false;
        // Trees stand on level ground, not on a hill's slope.
        for (const Placed& h : hills)
            if (glm::length(p - h.at) < 0.9f * kHillReach * h.scale.x + reach) return false;
        return true;
    }

    std::vector<Placed> hills;

private:
    const std::vector<LinePath>& paths_;
    const ClearanceMap& lines_;
    const ClearanceMap& covered_;
    GroundArea ground_;
    float total_ = 0;
};

int Count(float perMetre, float metres, float density) {
    return static_cast<int>(std::lround(perMetre * metres * density));
}

json Object(const Placed& p, const std::string& name) {
    json o = {{"prefab", p.prefab}, {"name", name}};
    json t = {{"position", Vec(Vec3(p.at.x, 0, p.at.y))}};
    if (p.yaw != 0) t["rotation"] = json::array({0, p.yaw, 0});
    if (!SameValue(Vec(p.scale), json::array({1, 1, 1}))) t["scale"] = Vec(p.scale);
    o["transform"] = t;
    return o;
}
}  // namespace

json ScatterScenery(const std::vector<LinePath>& paths, const ClearanceMap& lines, const ClearanceMap& covered,
                    const GroundArea& ground, const Theme& theme, uint64_t seed, float density) {
    Scatter scatter(paths, lines, covered, ground);
    // Each kind draws from its own stream, so more of one kind leaves the others where they were.
    Stream hillStream(seed ^ 0x68696c6c73ULL), treeStream(seed ^ 0x7472656573ULL), groveStream(seed ^ 0x67726f7665ULL);
    const float metres = scatter.total();

    if (!theme.hills.empty())
        for (int n = Count(kHillsPerMetre, metres, density), i = 0; i < n; ++i)
            for (int t = 0; t < kTries; ++t) {
                Placed h;
                h.prefab = theme.hills[static_cast<size_t>(hillStream.Below(static_cast<int>(theme.hills.size())))];
                const float wide = hillStream.Range(1.4f, 2.4f);
                h.scale = Vec3(wide, hillStream.Range(1.5f, 2.2f), wide);
                h.yaw = hillStream.Yaw();
                h.at = scatter.Beside(hillStream, kHillNear, kHillFar, kHillBeyondEnds);
                // The line must clear a hill's bounding box, turned with the hill: its corners reach up to twice
                // the hill's radius from its centre.
                if (!scatter.Fits(h.at, kHillReach * wide * 2)) continue;
                scatter.hills.push_back(h);
                break;
            }

    std::vector<Placed> trees, groves;
    if (!theme.trees.empty())
        for (int n = Count(kTreesPerMetre, metres, density), i = 0; i < n; ++i)
            for (int t = 0; t < kTries; ++t) {
                Placed p;
                p.prefab = theme.trees[static_cast<size_t>(treeStream.Below(static_cast<int>(theme.trees.size())))];
                const float s = treeStream.Range(0.9f, 1.15f);
                p.scale = Vec3(s);
                p.yaw = treeStream.Yaw();
                p.at = scatter.Beside(treeStream, kTreeNear, kTreeFar, 0);
                if (!scatter.Fits(p.at, kTreeReach * s)) continue;
                trees.push_back(p);
                break;
            }

    if (!theme.groves.empty())
        for (int n = Count(kGrovesPerMetre, metres, density), i = 0; i < n; ++i) {
            const Vec2 centre = scatter.Beside(groveStream, kGroveNear, kGroveFar, 0);
            const int members = 2 + groveStream.Below(2);
            for (int m = 0; m < members; ++m)
                for (int t = 0; t < kTries / 4; ++t) {
                    Placed p;
                    p.prefab =
                        theme.groves[static_cast<size_t>(groveStream.Below(static_cast<int>(theme.groves.size())))];
                    const float s = groveStream.Range(0.85f, 1.25f);
                    p.scale = Vec3(s);
                    p.yaw = groveStream.Yaw();
                    const float angle = groveStream.Range(0, 6.2831853f), r = groveStream.Range(3, 9);
                    p.at = centre + r * Vec2(std::cos(angle), std::sin(angle));
                    if (!scatter.Fits(p.at, kTreeReach * s)) continue;
                    groves.push_back(p);
                    break;
                }
        }

    json out = json::array();
    for (size_t i = 0; i < trees.size(); ++i) out.push_back(Object(trees[i], "Tree" + std::to_string(i + 1)));
    for (size_t i = 0; i < scatter.hills.size(); ++i)
        out.push_back(Object(scatter.hills[i], "Hill" + std::to_string(i + 1)));
    for (size_t i = 0; i < groves.size(); ++i) out.push_back(Object(groves[i], "RoundTree" + std::to_string(i + 1)));
    return out;
}
}  // namespace plan
