/*
 * Samples a spline into cross-section frames and sweeps flat profiles along them. BuildTrackMesh
 * takes the frames once and hands the same list to Extrude for the bed and for each rail, so they
 * bend at the same places. Sleepers bypass the frames: each takes its own spline sample, which
 * becomes a matrix for the box from UnitBox. BuildAllTrackMeshes repeats this for the splines
 * found in the world.
 */
#include "platform/splines/track_mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/world/world.h"
#include "platform/splines/spline_computer.h"

namespace rr {
namespace {
// One edge of a cross-section, in the track's frame (x right, y up). Its face looks towards
// (-d.y, d.x) with d = b - a, so profiles run from left to right over the top.
struct ProfileEdge {
    Vec2 a, b;
};

// The distance feeds only the texture coordinate, so it may differ from where the pose was
// sampled, as it does at the end of a loop.
struct Frame {
    Vec3 position, right, up;
    float distance;
};

void Extrude(const std::vector<Frame>& frames, const std::vector<ProfileEdge>& edges, const Color& colour,
             float uvLength, MeshArrays& out) {
    for (const ProfileEdge& e : edges) {
        Vec2 d = e.b - e.a;
        Vec2 n2 = glm::normalize(Vec2(-d.y, d.x));
        // Each edge starts its own run of vertices, two per frame, so neighbouring edges share
        // none and the corner between them keeps a hard crease.
        const auto first = static_cast<uint32_t>(out.positions.size());
        for (const Frame& f : frames) {
            Vec3 n = glm::normalize(f.right * n2.x + f.up * n2.y);
            float v = f.distance / uvLength;
            out.positions.push_back(f.position + f.right * e.a.x + f.up * e.a.y);
            out.positions.push_back(f.position + f.right * e.b.x + f.up * e.b.y);
            out.normals.push_back(n);
            out.normals.push_back(n);
            out.uvs.push_back(Vec2(0, v));
            out.uvs.push_back(Vec2(1, v));
            out.colours.push_back(colour);
            out.colours.push_back(colour);
        }
        for (uint32_t i = 0; i + 1 < frames.size(); ++i) {
            // Frame i owns vertices first + 2i (end a) and the next one (end b). On the bed's top
            // a1 - a0 points forward and b0 - a0 right; cross(z, x) = y, so the face looks up.
            uint32_t a0 = first + 2 * i, b0 = a0 + 1, a1 = a0 + 2, b1 = a0 + 3;
            out.indices.insert(out.indices.end(), {a0, a1, b0, b0, a1, b1});
        }
    }
}

void UnitBox(const Color& colour, MeshArrays& out) {
    // Per face: normal n and axes s, t with cross(s, t) = n.
    const Vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& f : faces) {
        const auto first = static_cast<uint32_t>(out.positions.size());
        for (const Vec2& c : corners) {
            out.positions.push_back(0.5f * (f[0] + f[1] * c.x + f[2] * c.y));
            out.normals.push_back(f[0]);
            out.uvs.push_back(Vec2((c.x + 1) * 0.5f, (c.y + 1) * 0.5f));
            out.colours.push_back(colour);
        }
        // Both triangles turn from s towards t, so swapping s and t in the table would turn that
        // face inside out.
        out.indices.insert(out.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
}
}  // namespace

TrackMeshData BuildTrackMesh(const SplineComputer& spline, const TrackMeshParams& p) {
    TrackMeshData out;
    UnitBox(p.sleeperColour, out.sleeper);
    const float length = spline.length();
    // The negated test also catches NaN. The sleeper box is filled by now, so a spline without
    // length returns it with no transforms.
    if (!(length > 0)) return out;

    auto frameAt = [&](float d) {
        SplineSample s = spline.Evaluate(d);
        return Frame{s.position, s.rotation * Vec3(1, 0, 0), s.rotation * Vec3(0, 1, 0), d};
    };
    const float step = p.step > 0.05f ? p.step : 0.05f;
    // Rounding up keeps sections equal and no longer than the step: 10.5 m at step 1 gives 11
    // sections of about 0.95 m, hence 12 frames.
    const int sections = std::max(1, static_cast<int>(std::ceil(length / step)));
    std::vector<Frame> frames;
    frames.reserve(static_cast<size_t>(sections) + 1);
    // The last section is taken at the end itself, not wrapped back to the start of a loop.
    for (int i = 0; i <= sections; ++i) {
        float d = i == sections ? length : length * static_cast<float>(i) / static_cast<float>(sections);
        // A loop's last section reuses the pose at 0, so the seam closes on the same points, while
        // its distance stays at the full length and v does not jump back to 0.
        Frame f = frameAt(i == sections && spline.loops() ? 0.0f : d);
        f.distance = d;
        frames.push_back(f);
    }

    // Heights count down from the curve at 0; the defaults give -0.15, -0.29 and -0.64.
    const float sleeperTop = -p.railHeight;
    const float ballastTop = sleeperTop - p.sleeperSize.y;
    const float ballastFoot = ballastTop - p.ballastHeight;
    const float top = p.ballastTopWidth * 0.5f, foot = p.ballastBottomWidth * 0.5f;
    Extrude(frames,
            {{{-foot, ballastFoot}, {-top, ballastTop}},
             {{-top, ballastTop}, {top, ballastTop}},
             {{top, ballastTop}, {foot, ballastFoot}}},
            p.ballastColour, p.uvLength, out.ballast);

    for (float side : {-1.0f, 1.0f}) {
        float x = side * p.gauge * 0.5f, w = p.railWidth * 0.5f;
        Extrude(frames,
                {{{x - w, sleeperTop}, {x - w, 0}}, {{x - w, 0}, {x + w, 0}}, {{x + w, 0}, {x + w, sleeperTop}}},
                p.railColour, p.uvLength, out.rails);
    }

    // With a spacing of zero or less, d would never reach the length and the loop would not end.
    if (p.sleeperSpacing > 0) {
        for (int k = 0;; ++k) {
            // Half a spacing is left before the first sleeper: 2 m at 0.65 gives 0.325, 0.975 and
            // 1.625.
            float d = p.sleeperSpacing * (static_cast<float>(k) + 0.5f);
            if (d >= length) break;
            SplineSample s = spline.Evaluate(d);
            Vec3 centre = s.position + s.rotation * Vec3(0, sleeperTop - p.sleeperSize.y * 0.5f, 0);
            // Applied right to left: size the box along its own axes, turn it, then move it.
            out.sleepers.push_back(glm::translate(Mat4(1), centre) * glm::mat4_cast(s.rotation) *
                                   glm::scale(Mat4(1), p.sleeperSize));
        }
    }
    return out;
}

std::vector<SplineTrack> BuildAllTrackMeshes(const TrackMeshParams& params) {
    std::vector<SplineTrack> out;
    World::Get().ForEachObject([&](GameObject* go) {
        for (SplineComputer* s : go->GetComponents<SplineComputer>())
            out.push_back(SplineTrack{Ref<SplineComputer>(s), BuildTrackMesh(*s, params)});
    });
    return out;
}
}  // namespace rr
