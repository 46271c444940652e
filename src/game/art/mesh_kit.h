#pragma once
// A small kit for building the game's low-poly models out of solids placed in metres: boxes,
// beams, prisms, cylinders, cones, spheres, tubes and skins through cross-sections, each dropped
// into one material slot of the model.
#include <vector>

#include "engine/render/mesh.h"

namespace art {
/// Axis of a round solid.
enum class Axis { X, Y, Z };

/// Collects solids into a mesh with a fixed number of material slots.
class MeshKit {
public:
    /// A kit for a model with `slots` material slots (index ranges).
    explicit MeshKit(int slots);

    /// An axis-aligned box from its lowest to its highest corner.
    void Box(int slot, const Vec3& min, const Vec3& max);
    /// A box of `size` centred at `centre`, turned by Euler angles in degrees.
    void BoxAt(int slot, const Vec3& centre, const Vec3& size, const Vec3& eulerDegrees);
    /// A capped cylinder of `length` along an axis, centred at `centre`.
    void Cylinder(int slot, const Vec3& centre, float radius, float length, Axis axis, int segments = 12);
    /// A tube (a cylinder with a hole through it, like a steel coil) along an axis.
    void Tube(int slot, const Vec3& centre, float outer, float inner, float length, Axis axis, int segments = 16);
    /// A cone standing on its base at `base`, tip up.
    void Cone(int slot, const Vec3& base, float radius, float height, int segments = 8);
    /// An ellipsoid: a low-poly sphere scaled by `radii`.
    void Ellipsoid(int slot, const Vec3& centre, const Vec3& radii, int segments = 8, int rings = 6);
    /// A convex cross-section in the xy plane (counter-clockwise) swept along z from z0 to z1, with caps.
    void Prism(int slot, const std::vector<Vec2>& section, float z0, float z1);
    /// Any mesh, moved by `transform`.
    void Add(int slot, const Mesh& part, const Mat4& transform = Mat4(1.0f));
    /// The same solids mirrored to the other side (x → −x), for the far side of a symmetric model.
    void MirroredBox(int slot, const Vec3& min, const Vec3& max);
    /// A square beam `thickness` thick from point a to point b (struts, truss members, arms).
    void Beam(int slot, const Vec3& a, const Vec3& b, float thickness);
    /// A surface through rings of points, each ring one cross-section with the same number of points
    /// in the same order; `closedRings` joins each ring's last point to its first, `caps` closes the
    /// first and last rings (convex) with flat faces. Faces meeting at more than `creaseDegrees` keep
    /// a hard edge, the rest are shaded smooth; faces turn away from the middle of the rings.
    void Skin(int slot, const std::vector<std::vector<Vec3>>& rings, bool closedRings, bool caps,
              float creaseDegrees = 35.0f);
    /// A four-cornered plate: the corners (in order round its edge) and the same corners moved by `offset`.
    void Plate(int slot, const std::vector<Vec3>& corners, const Vec3& offset);
    /// Vertex colour of the solids added from now on (multiplied with the material; white at first).
    void Tint(const Color& colour);

    /// The finished mesh: exactly the kit's slot count, bounds and version up to date.
    Mesh Finish();

private:
    std::vector<Mesh> parts_;  // one per slot, joined in slot order at the end
    Color tint_{1, 1, 1, 1};
    bool tinted_ = false;  // colours are written only when some solid is tinted
};

/// Gives every triangle its own vertices and its face normal: the faceted low-poly look.
void FlatShade(Mesh& mesh);
/// Finishes a disc of rings round a centre: positions[0] is the centre, then `rings` rings of
/// `segments` points each, from the inside out. Adds uvs (metres / 8), the faces (looking up) and
/// normals.
void FinishDisc(Mesh& mesh, int rings, int segments);
// u runs along the body (across on its ends) and v from height y0 (0) to y1 (1), so a stripe of
// the livery lines up across every part of a vehicle.
/// Sets the uvs of one slot for a livery picture.
void ProjectLivery(Mesh& mesh, int slot, float y0, float y1);
}  // namespace art
