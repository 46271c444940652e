#pragma once
// Draws a mesh with a list of materials: index range i of the mesh uses material slot i. The
// materials are shared assets, so a change to one shows on every renderer holding it.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/registry.h"

class Mesh;
class Material;

/// A mesh drawn at its object's transform.
class MeshRenderer : public Behaviour {
public:
    MeshRenderer();
    ~MeshRenderer() override;

    std::shared_ptr<Mesh> mesh;                        ///< the triangles ("mesh:NAME")
    std::vector<std::shared_ptr<Material>> materials;  ///< one material per index range of the mesh
    bool castShadows = true;                           ///< draws into the shadow map
    bool receiveShadows = true;                        ///< darkened by shadows of others

    /// Slot 0, the material most objects have only one of (null when there is none).
    std::shared_ptr<Material> sharedMaterial() const { return materials.empty() ? nullptr : materials[0]; }
    /// Puts a material in slot 0 (making the slot when the list is empty).
    void SetSharedMaterial(std::shared_ptr<Material> m);
    /// The material that draws index range `subMesh` (null when the list is shorter).
    std::shared_ptr<Material> GetMaterial(int subMesh) const;
    /// World-space bounding box of the mesh (min, max); a point at the object when there is no mesh.
    void WorldBounds(Vec3& min, Vec3& max) const;

    /// Every existing renderer (live or not: check isActiveAndEnabled).
    static const std::vector<MeshRenderer*>& All() { return registry().items(); }

private:
    friend class rr::Registry<MeshRenderer>;
    static rr::Registry<MeshRenderer>& registry();
    size_t registrySlot_ = 0;
};
