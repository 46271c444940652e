/*
 * Gathers a scene's objects, components and splines into one Level, then runs the junction, way
 * and scenery rules over it. The walk must finish before any rule runs, since the rules read the
 * collected lists. The remaining functions place points along lines and format names and numbers
 * for messages.
 */
#include "game/level/level_audit.h"

#include <cmath>
#include <sstream>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/reflect/load_context.h"
#include "game/level/level_audit_junctions.h"
#include "game/level/level_audit_scenery.h"
#include "game/level/level_audit_ways.h"
#include "game/level/trainselection.h"
#include "platform/splines/spline_computer.h"

namespace level_audit {
namespace {
// Goes depth first, parent before children, which gives the lists their file order; with several
// rosters the first one is kept.
void Walk(GameObject* go, Level& level) {
    level.objects.push_back(go);
    for (auto& c : go->components()) {
        if (c->destroyed()) continue;
        level.all.push_back(c.get());
        if (auto* line = dynamic_cast<SplineComputer*>(c.get())) level.lines.push_back(line);
        if (auto* roster = dynamic_cast<Trainselection*>(c.get()); roster && !level.roster) level.roster = roster;
    }
    for (Transform* child : go->transform()->children()) Walk(child->gameObject(), level);
}
}  // namespace

bool OnLine(const SplineComputer& line, const Vec3& p, float& distance) {
    if (line.pointCount() < 2) return false;
    const float d = line.Project(p);
    Vec3 off = line.Evaluate(d).position - p;
    // Only the horizontal gap counts: a point 5 m above the line and 2 m beside it is 2 m off,
    // within kOnLine. On failure `distance` stays untouched.
    off.y = 0;
    if (glm::length(off) > kOnLine) return false;
    distance = d;
    return true;
}

Place Locate(const Level& level, const Vec3& p) {
    Place best;
    float bestOff = 0;
    for (SplineComputer* line : level.lines) {
        float d = 0;
        if (!OnLine(*line, p, d)) continue;
        Vec3 off = line->Evaluate(d).position - p;
        off.y = 0;
        // The strict comparison means that the earlier line wins when two are equally near, as
        // where lines meet.
        if (!best.line || glm::length(off) < bestOff) {
            best = {line, d};
            bestOff = glm::length(off);
        }
    }
    return best;
}

Collider* TriggerOf(const GameObject* go) {
    for (auto& c : go->components())
        if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->isTrigger && !c->destroyed()) return col;
    return nullptr;
}

std::string Name(const SplineComputer* line) { return line ? rr::PathOf(line->gameObject()) : std::string("?"); }

std::string Number(float v) {
    std::ostringstream s;
    // For example, 12.46 becomes 124.6, rounds to 125 and prints as 12.5; 12.04 prints as 12.
    s << std::round(v * 10) / 10;
    return s.str();
}

std::string Metres(float m) { return Number(m) + " m"; }

void Run(rr::SceneCheck& scene) {
    Level level(scene);
    for (GameObject* root : scene.roots()) Walk(root, level);
    if (!level.roster) return;
    // The junctions are checked first because the way rules take the resulting list as input.
    CheckWays(level, CheckJunctions(level));
    CheckScenery(level);
}

void Install() { rr::AddSceneCheck("level", &Run); }
}  // namespace level_audit
