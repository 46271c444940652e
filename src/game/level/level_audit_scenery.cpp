// Scenery keeps clear of the lines and of the trigger volumes. Scenery is every mesh below the
// scene's "Scenery" object, and every other mesh that is not part of the track (below the object that lays the track or
// below a line: buffer stops, stations, signs and the like stand there on purpose), of a train (below the roster), of
// the HUD (below a Canvas), and not on an object with a trigger volume. A mesh that lies wholly below the rails (the
// ground, water) passes under everything.
#include "game/level/level_audit_scenery.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/shapes.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "game/dressing/track_layer.h"
#include "game/level/trainselection.h"
#include "platform/splines/spline_computer.h"

namespace level_audit {
namespace {
constexpr float kClearSide = 4.0f;    // metres from a line's centre, across it, kept free
constexpr float kClearHeight = 6.0f;  // metres above the rails kept free
constexpr float kAboveRails = 0.05f;  // a mesh whose top is no higher than this passes under the track
constexpr float kSampleStep = 1.0f;   // metres between the points of a line that are checked

bool TrackTrainOrHud(const GameObject* go) {
    for (const Transform* t = go->transform(); t; t = t->parent()) {
        const GameObject* g = t->gameObject();
        if (g->GetComponent<TrackLayer>() || g->GetComponent<SplineComputer>() || g->GetComponent<Trainselection>() ||
            g->GetComponent<Canvas>())
            return true;
    }
    return false;
}

bool Below(const GameObject* go, const GameObject* root) {
    for (const Transform* t = go->transform(); t; t = t->parent())
        if (t->gameObject() == root) return true;
    return false;
}

// Below the scene's own "Scenery" object.
bool InScenery(const GameObject* go) {
    const Transform* t = go->transform();
    while (t->parent()) t = t->parent();
    return t->gameObject()->name == "Scenery";
}

// A line's points, a metre apart, and the box around them.
struct Samples {
    const SplineComputer* line = nullptr;
    std::vector<Vec3> points;
    rr::Aabb box;
};

Samples Sample(const SplineComputer& line) {
    Samples s{&line, {}, {}};
    const float length = line.length();
    for (float d = 0;; d += kSampleStep) {
        s.points.push_back(line.Evaluate(std::fmin(d, length)).position);
        if (d >= length) break;
    }
    s.box = {s.points.front(), s.points.front()};
    for (const Vec3& p : s.points) s.box.Merge({p, p});
    return s;
}

// Across the line, how far a point is from a box (0 inside it).
float Across(const rr::Aabb& box, const Vec3& p) {
    const float dx = std::fmax(std::fmax(box.min.x - p.x, p.x - box.max.x), 0.0f);
    const float dz = std::fmax(std::fmax(box.min.z - p.z, p.z - box.max.z), 0.0f);
    return std::sqrt(dx * dx + dz * dz);
}

// The height of the rails nearest to a point, across the lines.
float RailsNear(const std::vector<Samples>& lines, const Vec3& p) {
    float best = -1, y = 0;
    for (const Samples& s : lines)
        for (const Vec3& q : s.points) {
            Vec3 off = q - p;
            off.y = 0;
            if (float d = glm::length(off); best < 0 || d < best) {
                best = d;
                y = q.y;
            }
        }
    return y;
}

void CheckMesh(const Level& level, const MeshRenderer& mesh, const std::vector<Samples>& lines,
               const std::vector<Collider*>& triggers) {
    rr::Aabb box;
    mesh.WorldBounds(box.min, box.max);
    if (box.max.y <= RailsNear(lines, (box.min + box.max) * 0.5f) + kAboveRails) return;
    GameObject* go = mesh.gameObject();

    for (const Samples& s : lines) {
        rr::Aabb near = s.box;
        near.min -= Vec3(kClearSide, 0, kClearSide);
        near.max += Vec3(kClearSide, kClearHeight, kClearSide);
        if (!near.Overlaps(box)) continue;
        float closest = kClearSide;
        size_t at = 0;
        for (size_t i = 0; i < s.points.size(); ++i) {
            const Vec3& p = s.points[i];
            if (box.max.y <= p.y + kAboveRails || box.min.y >= p.y + kClearHeight) continue;
            if (float d = Across(box, p); d < closest) {
                closest = d;
                at = i;
            }
        }
        if (closest < kClearSide)
            level.scene.Error(go, "scenery stands " + Metres(closest) + " from '" + Name(s.line) + "' at " +
                                      Metres(std::fmin(at * kSampleStep, s.line->length())) + "; scenery keeps " +
                                      Metres(kClearSide) + " clear of a line's centre, up to " + Metres(kClearHeight) +
                                      " above the rails");
    }
    const rr::Shape shape =
        rr::Shape::MakeBox((box.min + box.max) * 0.5f, Quat(1, 0, 0, 0), (box.max - box.min) * 0.5f);
    for (Collider* t : triggers)
        if (t->gameObject() != go && rr::Overlap(shape, t->WorldShape()))
            level.scene.Error(go, "scenery overlaps the trigger volume '" + rr::PathOf(t->gameObject()) + "'");
}
}  // namespace

void CheckScenery(const Level& level) {
    std::vector<Samples> lines;
    for (SplineComputer* line : level.lines)
        if (line->pointCount() >= 2) lines.push_back(Sample(*line));
    if (lines.empty()) return;
    // The train's own volumes move with it; every other trigger stays where the level puts it.
    std::vector<Collider*> triggers;
    for (Collider* c : level.Find<Collider>())
        if (c->isTrigger && !Below(c->gameObject(), level.roster->gameObject())) triggers.push_back(c);
    for (MeshRenderer* mesh : level.Find<MeshRenderer>())
        if (mesh->mesh &&
            (InScenery(mesh->gameObject()) || (!TrackTrainOrHud(mesh->gameObject()) && !TriggerOf(mesh->gameObject()))))
            CheckMesh(level, *mesh, lines, triggers);
}
}  // namespace level_audit
