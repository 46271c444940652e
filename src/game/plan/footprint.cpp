/*
 * Turns a prefab's JSON into ground rectangles by walking its objects, nested prefabs and
 * children, multiplying transforms on the way down. Each box collider or mesh found is flattened
 * into a rectangle in the prefab's frame, and the finished list is cached. Placing that list on
 * the track is a separate step, so one cached footprint serves many poses.
 */
#include "game/plan/footprint.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "engine/assets/assets.h"
#include "engine/render/mesh.h"
#include "engine/scene/scene_loader.h"

namespace plan {
namespace {
using rr::json;

// Children and nested prefabs both count as a level, so a prefab that uses itself still ends.
// Objects at depth 8 are read; deeper ones add nothing.
constexpr int kMaxDepth = 8;

// Anything but an array of exactly three numbers gives the whole fallback, never a mix of the two.
Vec3 Read3(const json& j, const char* key, const Vec3& fallback) {
    if (!j.is_object() || !j.contains(key)) return fallback;
    const json& v = j[key];
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) return fallback;
    return Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
}

// Without `withPlace` the scale still applies, since a root's scale changes the ground it covers.
Mat4 LocalMatrix(const json& transform, bool withPlace) {
    Mat4 m(1.0f);
    if (withPlace) {
        m = glm::translate(m, Read3(transform, "position", Vec3(0)));
        m = m * glm::mat4_cast(rr::EulerToQuat(Read3(transform, "rotation", Vec3(0))));
    }
    return glm::scale(m, Read3(transform, "scale", Vec3(1)));
}

// The outline from above of a box (centre, size) under `m`, as an upright rectangle of the frame.
void AddBox(const Mat4& m, const Vec3& centre, const Vec3& size, std::vector<GroundRect>& out) {
    // Starts inside out, so the first corner sets both bounds.
    Vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (int i = 0; i < 8; ++i) {
        // The bits of `i` pick the corner: 5 (binary 101) is +x, -y, +z.
        Vec3 c = centre + 0.5f * Vec3(i & 1 ? size.x : -size.x, i & 2 ? size.y : -size.y, i & 4 ? size.z : -size.z);
        Vec3 w = Vec3(m * Vec4(c, 1));
        lo = glm::min(lo, Vec2(w.x, w.z));
        hi = glm::max(hi, Vec2(w.x, w.z));
    }
    // A turned box gets its enclosing upright rectangle: 2 by 2 turned 45 degrees about y becomes
    // about 2.83 by 2.83.
    out.push_back(GroundRect{(lo + hi) * 0.5f, (hi - lo) * 0.5f, 0});
}

void AddComponents(const json& comps, const Mat4& m, std::vector<GroundRect>& out) {
    if (!comps.is_array()) return;
    for (const json& c : comps) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
        const std::string type = c["type"].get<std::string>();
        if (type == "BoxCollider") {
            AddBox(m, Read3(c, "center", Vec3(0)), Read3(c, "size", Vec3(1)), out);
        } else if (type == "MeshRenderer" && c.contains("mesh") && c["mesh"].is_string()) {
            std::string name = c["mesh"].get<std::string>();
            if (name.rfind("mesh:", 0) == 0) name = name.substr(5);
            // A mesh that isn't found adds no rectangle.
            auto mesh = rr::Assets::Find<Mesh>(name);
            if (mesh) AddBox(m, (mesh->boundsMin + mesh->boundsMax) * 0.5f, mesh->boundsMax - mesh->boundsMin, out);
        }
    }
}

void Walk(const json& o, const Mat4& parent, bool root, int depth, std::vector<GroundRect>& out) {
    if (!o.is_object() || depth > kMaxDepth) return;
    const json transform = o.contains("transform") ? o["transform"] : json();
    const Mat4 m = parent * LocalMatrix(transform, !root);
    if (o.contains("prefab") && o["prefab"].is_string()) {
        json inner = PrefabJson(o["prefab"].get<std::string>());
        // A use's own transform stands in for the prefab root's.
        if (inner.is_object() && o.contains("transform")) inner.erase("transform");
        // `m` already holds the use's transform. When the use has none, the inner root's own
        // applies in full, position and rotation included, because it is walked as a non-root.
        Walk(inner, m, false, depth + 1, out);
    }
    if (o.contains("components")) AddComponents(o["components"], m, out);
    if (o.contains("children") && o["children"].is_array())
        for (const json& c : o["children"]) Walk(c, m, false, depth + 1, out);
}
}  // namespace

json PrefabJson(const std::string& name) {
    std::ifstream in(rr::AssetDir() + "/prefabs/" + name + ".json");
    if (!in) return json();
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions off, bad JSON comes back as a discarded value, which is turned into null
    // below.
    json j = json::parse(ss.str(), nullptr, false);
    return j.is_discarded() ? json() : j;
}

// The returned reference stays valid as other prefabs are added, because map entries don't move. A
// missing file is cached too, as an empty list.
const std::vector<GroundRect>& PrefabFootprint(const std::string& prefab) {
    static std::map<std::string, std::vector<GroundRect>> cache;
    const std::string key = rr::AssetDir() + "|" + prefab;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    std::vector<GroundRect> rects;
    Walk(PrefabJson(prefab), Mat4(1.0f), true, 0, rects);
    return cache.emplace(key, std::move(rects)).first->second;
}

// Rectangles take the pose's heading in place of their own, which fits `AddBox` always writing 0.
// The offset's y is ignored. With offset x 3, a centre at x 1 lands 4 along the pose's right.
std::vector<GroundRect> PlaceFootprint(const std::vector<GroundRect>& local, const Pose& pose, const Vec3& offset) {
    std::vector<GroundRect> out;
    const Vec3 origin = pose.position + pose.right() * offset.x + pose.forward() * offset.z;
    for (const GroundRect& r : local) {
        const Vec3 c = origin + pose.right() * r.centre.x + pose.forward() * r.centre.y;
        out.push_back(GroundRect{Vec2(c.x, c.z), r.half, pose.heading});
    }
    return out;
}
}  // namespace plan
