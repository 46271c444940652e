#pragma once
// Track geometry laid along a spline: a ballast bed, sleepers and two rails. The builder produces
// plain arrays that a renderer turns into its own meshes; sleepers come as one box mesh plus one
// transform per sleeper, for instanced drawing. MeshArrays is the one place where track geometry
// meets the render model: a Mesh is filled from it, field by field.
//
// Everything is in world space (the spline's control points are world positions). The curve runs
// along the top of the rails, where the wheels sit: rails reach down from it, sleepers lie under
// the rails and the ballast under the sleepers. Cross-sections follow the curve's frame (world up
// kept, so the track pitches on slopes but never banks). Triangles wind so that
// cross(b - a, c - a) points along the face's normal.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

class SplineComputer;

namespace rr {
/// Vertex and index arrays of one mesh.
struct MeshArrays {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Color> colours;
    std::vector<uint32_t> indices;  ///< triangles, three per face

    /// Number of vertices.
    size_t vertexCount() const { return positions.size(); }
};

/// Dimensions and colours of the track, in metres.
struct TrackMeshParams {
    float step = 1.0f;                     ///< length between cross-sections of ballast and rails
    float gauge = 1.435f;                  ///< distance between the rail centres
    float railWidth = 0.07f;               ///< rail head width
    float railHeight = 0.15f;              ///< rail height above the sleepers
    float sleeperSpacing = 0.65f;          ///< centre to centre
    Vec3 sleeperSize{2.5f, 0.14f, 0.24f};  ///< across the track, height, along the track
    float ballastTopWidth = 2.9f;          ///< width of the ballast bed's top
    float ballastBottomWidth = 4.2f;       ///< width of its foot
    float ballastHeight = 0.35f;           ///< from its foot to its top
    float uvLength = 4.0f;                 ///< metres of track per texture repeat along the track
    Color ballastColour{0.46f, 0.43f, 0.39f, 1};
    Color sleeperColour{0.36f, 0.25f, 0.16f, 1};
    Color railColour{0.62f, 0.63f, 0.66f, 1};
};

/// The track along one spline.
struct TrackMeshData {
    MeshArrays ballast;          ///< the ballast bed: two slopes and the top, along the whole spline
    MeshArrays rails;            ///< both rails: top and two sides each
    MeshArrays sleeper;          ///< one unit box centred on the origin, for every sleeper
    std::vector<Mat4> sleepers;  ///< per sleeper: the unit box to its place, turn and size
};

/// Lays ballast, sleepers and rails along a spline.
TrackMeshData BuildTrackMesh(const SplineComputer& spline, const TrackMeshParams& params = {});

/// The track of one spline of the world.
struct SplineTrack {
    Ref<SplineComputer> spline;  ///< the spline it was laid along
    TrackMeshData mesh;          ///< its geometry
};

/// Lays the track along every spline of the world (inactive ones included), in hierarchy order.
std::vector<SplineTrack> BuildAllTrackMeshes(const TrackMeshParams& params = {});
}  // namespace rr
