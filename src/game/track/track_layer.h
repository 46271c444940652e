#pragma once
// Lays the track a level's trains run on: when the level starts, every spline of the world gets a
// ballast bed, sleepers and two rails (see platform/splines/track_mesh.h), joined into one mesh
// with three material slots and drawn by a child of this object named after the spline. A branch
// leaves a junction lying on the line it leaves, so each spline's track is lifted a few
// millimetres above the one laid before it: overlapping beds never fight over the same depth.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "platform/splines/track_mesh.h"

class Material;
class Mesh;

/// Builds the visible track of every spline once, on Start.
class TrackLayer : public Behaviour {
public:
    std::shared_ptr<Material> ballast;   ///< slot 0: the bed
    std::shared_ptr<Material> sleepers;  ///< slot 1: every sleeper
    std::shared_ptr<Material> rails;     ///< slot 2: both rails
    float lift = 0.005f;                 ///< metres each spline's track sits above the one laid before it

    /// Lays the track (once; a second call does nothing).
    void Start() override;
    /// The objects drawing each spline's track, in the order they were laid.
    const std::vector<Ref<GameObject>>& lines() const { return lines_; }

    /// One spline's track as a mesh: slot 0 ballast, 1 sleepers, 2 rails; positions moved by `toLocal`.
    static Mesh BuildMesh(const rr::TrackMeshData& track, const Mat4& toLocal);

private:
    std::vector<Ref<GameObject>> lines_;
    bool laid_ = false;
};
