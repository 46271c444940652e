/*
 * Turns the track arrays generated for each spline into meshes in this object's local space, hangs
 * them on child objects, and then switches the sleeper renderers by camera distance every frame.
 * Start does the building once and fills `lines_` and `runs_`; LateUpdate works from `runs_` alone
 * and has nothing to do until then. The world sphere of each run is computed in Start and not
 * refreshed, so the distance test holds only while this object stays where it was.
 */
#include "game/dressing/track_layer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/reflect/reflect.h"
#include "engine/render/camera.h"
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
        .field("lift", &TrackLayer::lift)
        .field("sleeperDistance", &TrackLayer::sleeperDistance);
}

namespace {
// Appends one part, moving positions by `m` and normals by its inverse transpose; returns the
// part's index range.
SubMesh Append(Mesh& out, const rr::MeshArrays& part, const Mat4& m) {
    const auto first = static_cast<uint32_t>(out.positions.size());
    const auto start = static_cast<uint32_t>(out.indices.size());
    // A plain multiply would tilt normals wrongly under uneven scale: with x stretched by 2, a
    // normal (1, 1, 0) must lean towards (0.5, 1, 0), not (2, 1, 0).
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    for (size_t i = 0; i < part.positions.size(); ++i) {
        out.positions.push_back(Vec3(m * Vec4(part.positions[i], 1)));
        out.normals.push_back(glm::normalize(normalMatrix * part.normals[i]));
        out.uvs.push_back(i < part.uvs.size() ? part.uvs[i] : Vec2(0));
    }
    // Part indices count from 0, so they shift by the vertices already present: with 100 in `out`,
    // index 2 becomes 102.
    for (uint32_t k : part.indices) out.indices.push_back(first + k);
    return SubMesh{start, static_cast<uint32_t>(out.indices.size()) - start};
}

// The sleeper box without its underside, which lies on the ballast where no view reaches it.
rr::MeshArrays WithoutUnderside(const rr::MeshArrays& box) {
    rr::MeshArrays out;
    // Maps an old vertex index to its new one, -1 while not copied, so a corner shared by two
    // triangles is copied once.
    std::vector<int> moved(box.positions.size(), -1);
    for (size_t t = 0; t + 2 < box.indices.size(); t += 3) {
        // The first corner's normal decides for the whole triangle, which relies on the faces not
        // sharing smoothed normals.
        if (box.normals[box.indices[t]].y < -0.5f) continue;
        for (size_t k = t; k < t + 3; ++k) {
            const uint32_t i = box.indices[k];
            if (moved[i] < 0) {
                moved[i] = static_cast<int>(out.positions.size());
                out.positions.push_back(box.positions[i]);
                out.normals.push_back(box.normals[i]);
                out.uvs.push_back(i < box.uvs.size() ? box.uvs[i] : Vec2(0));
            }
            out.indices.push_back(static_cast<uint32_t>(moved[i]));
        }
    }
    return out;
}
}  // namespace

rr::TrackMeshParams TrackLayer::Params() {
    rr::TrackMeshParams p;
    p.step = 6.0f;      // the lines bend gently (radii of a few hundred metres): 6 m sections stay smooth
    p.uvLength = 3.0f;  // about as far along as the bed is wide, so the stones come out round
    return p;
}

Mesh TrackLayer::BuildLine(const rr::TrackMeshData& track, const Mat4& toLocal) {
    Mesh m;
    // Colours come from the materials: the arrays' own vertex colours are left out.
    SubMesh bed = Append(m, track.ballast, toLocal);
    SubMesh rails = Append(m, track.rails, toLocal);
    m.subMeshes = {bed, rails};
    m.MarkChanged();
    return m;
}

std::vector<Mesh> TrackLayer::BuildSleeperRuns(const rr::TrackMeshData& track, const Mat4& toLocal, size_t perRun) {
    std::vector<Mesh> out;
    const rr::MeshArrays sleeper = WithoutUnderside(track.sleeper);
    // A run length of 0 would keep the loop below from advancing, so it counts as 1.
    perRun = std::max<size_t>(perRun, 1);
    // The last run takes what is left: 150 sleepers at 64 to a run give 64, 64 and 22.
    for (size_t first = 0; first < track.sleepers.size(); first += perRun) {
        Mesh m;
        for (size_t i = first; i < std::min(first + perRun, track.sleepers.size()); ++i)
            Append(m, sleeper, toLocal * track.sleepers[i]);
        m.MarkChanged();
        out.push_back(std::move(m));
    }
    return out;
}

// Runs whose renderer is gone are left out, so positions here need not match those in `runs_`.
std::vector<Ref<GameObject>> TrackLayer::sleeperRuns() const {
    std::vector<Ref<GameObject>> out;
    for (const Run& r : runs_)
        if (MeshRenderer* m = r.renderer.get()) out.emplace_back(m->gameObject());
    return out;
}

void TrackLayer::Start() {
    if (laid_) return;
    laid_ = true;
    const rr::TrackMeshParams params = Params();
    Transform* here = transform();
    const Mat4 toWorld = here->localToWorldMatrix();
    const Mat4 toLocal = glm::inverse(toWorld);
    int laid = 0;
    for (rr::SplineTrack& line : rr::BuildAllTrackMeshes(params)) {
        SplineComputer* spline = line.spline.get();
        if (!spline || line.mesh.ballast.positions.empty()) continue;
        // The lift is applied in world space, before `toLocal`, so it points up however this
        // object is turned. `laid` grows only for splines that passed the check above: with a lift
        // of 0.005 the tracks sit at 0, 0.005 and 0.01, with no gap for a skipped one.
        const Mat4 lifted = toLocal * glm::translate(Mat4(1), Vec3(0, lift * static_cast<float>(laid++), 0));
        GameObject* g = GameObject::Create("Track " + spline->gameObject()->name, here);
        auto* r = g->AddComponent<MeshRenderer>();
        r->mesh = std::make_shared<Mesh>(BuildLine(line.mesh, lifted));
        // The order must match the submeshes of BuildLine: bed first, then rails.
        r->materials = {ballast, rails};
        r->castShadows = false;  // a few centimetres high: its shadow would be lost in the ballast
        lines_.emplace_back(g);

        int k = 0;
        for (Mesh& run : BuildSleeperRuns(line.mesh, lifted, kSleepersPerRun)) {
            GameObject* s = GameObject::Create("Sleepers " + std::to_string(k++), g->transform());
            auto* sr = s->AddComponent<MeshRenderer>();
            sr->mesh = std::make_shared<Mesh>(std::move(run));
            sr->materials = {sleepers};
            sr->castShadows = false;
            const Vec3 lo(toWorld * Vec4(sr->mesh->boundsMin, 1)), hi(toWorld * Vec4(sr->mesh->boundsMax, 1));
            runs_.push_back({Ref<MeshRenderer>(sr), (lo + hi) * 0.5f, glm::length(hi - lo) * 0.5f});
        }
    }
}

void TrackLayer::LateUpdate() {
    const Camera* cam = Camera::main();
    if (!cam) return;
    const Vec3 eye = cam->transform()->position();
    for (Run& run : runs_) {
        MeshRenderer* r = run.renderer.get();
        if (!r) continue;
        // Distance counts to the sphere's near edge: with a radius of 20 and a limit of 200, a run
        // is drawn until its centre is 220 away.
        const bool near = sleeperDistance <= 0 || glm::length(run.centre - eye) - run.radius < sleeperDistance;
        if (r->enabled() != near) r->SetEnabled(near);
    }
}
