#pragma once
// Lays the track a level's trains run on: when the level starts, every spline of the world gets a
// ballast bed, sleepers and two rails (see platform/splines/track_mesh.h), drawn by a child of
// this object named after the spline. The bed and the rails are one mesh of two slots; the
// sleepers come in runs of their own below it, and a run far from the main camera is not drawn:
// there a sleeper is less than a pixel and the bed's stones stand in for it.
//
// A branch leaves a junction lying on the line it leaves, so each spline's track is lifted a few
// millimetres above the one laid before it: overlapping beds never fight over the same depth.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "platform/splines/track_mesh.h"

class Material;
class Mesh;
class MeshRenderer;

/// Builds the visible track of every spline once, on Start; shows the sleepers near the view.
class TrackLayer : public Behaviour {
public:
    std::shared_ptr<Material> ballast;   ///< the bed
    std::shared_ptr<Material> sleepers;  ///< every sleeper
    std::shared_ptr<Material> rails;     ///< both rails
    float lift = 0.005f;                 ///< metres each spline's track sits above the one laid before it
    float sleeperDistance = 200;         ///< metres from the main camera within which sleepers are drawn; 0: everywhere

    /// Sleepers in one run.
    static constexpr size_t kSleepersPerRun = 64;

    /// Lays the track (once; a second call does nothing).
    void Start() override;
    /// Shows the runs of sleepers near the main camera and hides the rest.
    void LateUpdate() override;

    /// The objects drawing each spline's bed and rails, in the order they were laid.
    const std::vector<Ref<GameObject>>& lines() const { return lines_; }
    /// The objects drawing a run of sleepers each, below their line.
    std::vector<Ref<GameObject>> sleeperRuns() const;

    /// The dimensions the layer lays the track with.
    static rr::TrackMeshParams Params();
    /// One spline's bed (slot 0) and rails (slot 1), positions moved by `toLocal`.
    static Mesh BuildLine(const rr::TrackMeshData& track, const Mat4& toLocal);
    /// One spline's sleepers without their undersides, `perRun` to a mesh, positions moved by `toLocal`.
    static std::vector<Mesh> BuildSleeperRuns(const rr::TrackMeshData& track, const Mat4& toLocal, size_t perRun);

private:
    struct Run {
        Ref<MeshRenderer> renderer;
        Vec3 centre{0};  // world bounding sphere of the run
        float radius = 0;
    };
    std::vector<Ref<GameObject>> lines_;
    std::vector<Run> runs_;
    bool laid_ = false;
};
