#pragma once
// The level audit: rules that know the game, checked on every scene load and by --check once every
// component has passed its own checks. A scene is a level when it holds the train roster
// (Trainselection); other scenes pass untouched. Each problem names the scene's file and the JSON
// pointer of the object or component it concerns (for a part of a prefab, also where the prefab
// was used).
//
// - Junctions (level_audit_junctions.h): every control point with a junction record and a
//   connection is armed by one turn_spline that agrees with the connection, and the junction's left
//   and right triggers sit on the same line after the indicator that opens the choice and before
//   the junction's first point; the indicator shows one branch, one that exists and leads on.
// - Ways (level_audit_ways.h): from the roster's start, following connections, exactly one way
//   reaches a station's parking zone; every other way ends in a dead-end volume laid out like the
//   buffer stop's (a trigger tagged "deadend", its crash effect as its next sibling) before the end
//   of its line. The longest train fits the zone, and a train at top speed can brake before it.
// - Scenery (level_audit_scenery.h): meshes below the scene's "Scenery" object, and every other
//   mesh that is not track, train, HUD or a trigger, keep clear of every line and trigger volume.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/scene_loader.h"

class Collider;
class Component;
class GameObject;
class SplineComputer;
class Trainselection;

namespace level_audit {
/// How far (metres, across the line) an object may sit from a line and still count as on it.
constexpr float kOnLine = 3.0f;

/// Where an object sits along a line.
struct Place {
    SplineComputer* line = nullptr;  ///< the line, or nullptr when it is on none
    float distance = 0;              ///< metres from the line's first control point
};

/// The level as the rules see it: its parts, found once.
struct Level {
    /// A level to be filled in from the scene `s`.
    explicit Level(rr::SceneCheck& s) : scene(s) {}

    rr::SceneCheck& scene;               ///< where to report
    Trainselection* roster = nullptr;    ///< the train roster
    std::vector<GameObject*> objects;    ///< every object of the scene, in file order
    std::vector<SplineComputer*> lines;  ///< every spline of the scene, the roster's siding too
    std::vector<Component*> all;         ///< every component of the scene, in file order

    /// Every component of type T, in file order.
    template <class T>
    std::vector<T*> Find() const {
        std::vector<T*> out;
        for (Component* c : all)
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
};

/// The distance along `line` of the curve point nearest to `p`, when `p` lies within kOnLine of it
/// across the line (heights do not count); false otherwise.
bool OnLine(const SplineComputer& line, const Vec3& p, float& distance);
/// The line among the level's nearest to `p` that `p` lies on, with the distance along it.
Place Locate(const Level& level, const Vec3& p);
/// The object's first trigger collider, or nullptr: what a train's sensor enters.
Collider* TriggerOf(const GameObject* go);
/// The scene path of a line, for messages ("/Track/Main").
std::string Name(const SplineComputer* line);
/// A number for messages, to a tenth ("12.5").
std::string Number(float v);
/// A distance for messages ("12.5 m").
std::string Metres(float m);

/// Runs every rule on a scene that holds a roster.
void Run(rr::SceneCheck& scene);
/// Makes every scene load and --check run the level rules (the app does at start-up).
void Install();
}  // namespace level_audit
