#include "game/track/track_layer.h"

#include "engine/core/game_object.h"
#include "engine/reflect/reflect.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "platform/splines/spline_computer.h"

RR_REFLECT(TrackLayer) {
    rr::Type<TrackLayer>("TrackLayer")
        .base<Behaviour>()
        .field("ballast", &TrackLayer::ballast)
        .field("sleepers", &TrackLayer::sleepers)
        .field("rails", &TrackLayer::rails)
        .field("lift", &TrackLayer::lift);
}

namespace {
// Appends one part, moving positions by `m` and normals by its inverse transpose; returns the
// part's index range.
SubMesh Append(Mesh& out, const rr::MeshArrays& part, const Mat4& m) {
    const auto first = static_cast<uint32_t>(out.positions.size());
    const auto start = static_cast<uint32_t>(out.indices.size());
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    for (size_t i = 0; i < part.positions.size(); ++i) {
        out.positions.push_back(Vec3(m * Vec4(part.positions[i], 1)));
        out.normals.push_back(glm::normalize(normalMatrix * part.normals[i]));
        out.uvs.push_back(i < part.uvs.size() ? part.uvs[i] : Vec2(0));
    }
    for (uint32_t k : part.indices) out.indices.push_back(first + k);
    return SubMesh{start, static_cast<uint32_t>(out.indices.size()) - start};
}
}  // namespace

Mesh TrackLayer::BuildMesh(const rr::TrackMeshData& track, const Mat4& toLocal) {
    Mesh m;
    // Colours come from the materials: the arrays' own vertex colours are left out.
    SubMesh bed = Append(m, track.ballast, toLocal);
    SubMesh sleepers{static_cast<uint32_t>(m.indices.size()), 0};
    for (const Mat4& place : track.sleepers) sleepers.count += Append(m, track.sleeper, toLocal * place).count;
    SubMesh rails = Append(m, track.rails, toLocal);
    m.subMeshes = {bed, sleepers, rails};
    m.MarkChanged();
    return m;
}

void TrackLayer::Start() {
    if (laid_) return;
    laid_ = true;
    rr::TrackMeshParams params;
    params.uvLength = 3.0f;  // about as far along as the bed is wide, so the stones come out round
    Transform* here = transform();
    const Mat4 toLocal = glm::inverse(here->localToWorldMatrix());
    int laid = 0;
    for (rr::SplineTrack& line : rr::BuildAllTrackMeshes(params)) {
        SplineComputer* spline = line.spline.get();
        if (!spline || line.mesh.ballast.positions.empty()) continue;
        const Mat4 lifted = toLocal * glm::translate(Mat4(1), Vec3(0, lift * static_cast<float>(laid++), 0));
        auto mesh = std::make_shared<Mesh>(BuildMesh(line.mesh, lifted));
        GameObject* g = GameObject::Create("Track " + spline->gameObject()->name, here);
        auto* r = g->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->materials = {ballast, sleepers, rails};
        r->castShadows = false;  // a few centimetres high: its shadow would be lost in the ballast
        lines_.emplace_back(g);
    }
}
