/*
 * Keeps every mesh renderer in one shared list from construction to destruction, looks up its
 * materials by slot, and works out the box its mesh fills in the world. The list is a static
 * inside a function, so it is built on first use, even by a renderer made during start-up.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/transform.h"
#include "engine/reflect/reflect.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

RR_REFLECT(MeshRenderer) {
    rr::Type<MeshRenderer>("MeshRenderer")
        .base<Behaviour>()
        .field("mesh", &MeshRenderer::mesh)
        .field("materials", &MeshRenderer::materials)
        .property("sharedMaterial", &MeshRenderer::sharedMaterial, &MeshRenderer::SetSharedMaterial)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("receiveShadows", &MeshRenderer::receiveShadows);
}

rr::Registry<MeshRenderer>& MeshRenderer::registry() {
    static rr::Registry<MeshRenderer> r;
    return r;
}

MeshRenderer::MeshRenderer() { registry().Add(this); }

MeshRenderer::~MeshRenderer() { registry().Remove(this); }

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials.empty())
        materials.push_back(std::move(m));
    else
        materials[0] = std::move(m);
}

std::shared_ptr<Material> MeshRenderer::GetMaterial(int subMesh) const {
    if (subMesh < 0 || subMesh >= static_cast<int>(materials.size())) return nullptr;
    return materials[static_cast<size_t>(subMesh)];
}

void MeshRenderer::WorldBounds(Vec3& min, Vec3& max) const {
    const Transform* t = transform();
    if (!mesh) {
        min = max = t->position();
        return;
    }
    Mat4 m = t->localToWorldMatrix();
    // The box starts inside out, so the first corner replaces both limits.
    min = Vec3(1e30f);
    max = Vec3(-1e30f);
    // Bits 0, 1 and 2 of i pick the max or min of x, y and z: i = 5 is (max, min, max). All eight
    // corners are needed because rotation can make a different one the extreme.
    for (int i = 0; i < 8; ++i) {
        Vec3 c((i & 1) ? mesh->boundsMax.x : mesh->boundsMin.x, (i & 2) ? mesh->boundsMax.y : mesh->boundsMin.y,
               (i & 4) ? mesh->boundsMax.z : mesh->boundsMin.z);
        Vec3 w(m * Vec4(c, 1.0f));
        min = glm::min(min, w);
        max = glm::max(max, w);
    }
}
