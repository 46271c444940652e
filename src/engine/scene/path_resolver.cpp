/*
 * Walks slash-separated paths through the object tree to a single object, and treats an ambiguous
 * name as an error instead of taking the first match. ResolvePath chooses a starting object from
 * the first character, then moves one segment at a time, with Pick matching names among the
 * children. FindByPathOrName sends absolute paths there and searches the whole world for a bare
 * name. Failures return null with the reason in `error`.
 */
#include "engine/scene/path_resolver.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/world/world.h"

namespace rr {
namespace {
// Empty pieces are kept: "/A/B" gives "", "A", "B", and an empty string gives one empty piece.
std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == '/') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// Picks the one child (or root) named `seg`; fills error on none or several.
GameObject* Pick(const std::vector<GameObject*>& candidates, const std::string& seg, const std::string& path,
                 std::string& error) {
    GameObject* found = nullptr;
    for (GameObject* g : candidates) {
        // Destroyed objects can still be listed, and must neither match nor make a name ambiguous.
        if (g->destroyed() || g->name != seg) continue;
        if (found) {
            error = "path '" + path + "' names more than one object ('" + seg + "')";
            return nullptr;
        }
        found = g;
    }
    if (!found) error = "path '" + path + "' names nothing (no '" + seg + "')";
    return found;
}

std::vector<GameObject*> ChildrenOf(GameObject* g) {
    std::vector<GameObject*> out;
    for (Transform* t : g->transform()->children()) out.push_back(t->gameObject());
    return out;
}
}  // namespace

GameObject* ResolvePath(const std::string& path, GameObject* self, GameObject* scope, std::string& error) {
    if (path.empty()) {
        error = "empty path";
        return nullptr;
    }
    std::vector<std::string> segs = Split(path);
    GameObject* cur = nullptr;
    size_t i = 0;
    if (path[0] == '/') {
        // Skips the empty piece in front of the leading slash.
        i = 1;
        // Inside a scope the path "/" is valid and means the scope object itself; without one it
        // fails below, since a scene may have several roots.
        if (scope) {
            cur = scope;
        } else {
            if (segs.size() < 2 || segs[1].empty()) {
                error = "path '/' names no single object";
                return nullptr;
            }
            cur = Pick(World::Get().roots(), segs[1], path, error);
            if (!cur) return nullptr;
            i = 2;
        }
    } else {
        if (!self) {
            error = "relative path '" + path + "' has no object to start from";
            return nullptr;
        }
        cur = self;
    }
    for (; i < segs.size(); ++i) {
        const std::string& s = segs[i];
        // Doubled and trailing slashes therefore change nothing: "A//B/" means "A/B".
        if (s.empty() || s == ".") continue;
        if (s == "..") {
            Transform* p = cur->transform()->parent();
            if (!p) {
                error = "path '" + path + "' goes above the top of the scene";
                return nullptr;
            }
            cur = p->gameObject();
            continue;
        }
        cur = Pick(ChildrenOf(cur), s, path, error);
        if (!cur) return nullptr;
    }
    return cur;
}

GameObject* FindByPathOrName(const std::string& text, std::string& error) {
    if (!text.empty() && text[0] == '/') return ResolvePath(text, nullptr, nullptr, error);
    if (text.find('/') != std::string::npos) {
        error = "'" + text + "': a path starts with '/'";
        return nullptr;
    }
    GameObject* found = nullptr;
    int count = 0;
    // The search goes on after a match so that the message can give the full count.
    World::Get().ForEachObject([&](GameObject* g) {
        if (g->name == text && !g->destroyed()) {
            if (!found) found = g;
            ++count;
        }
    });
    if (count == 0)
        error = "no object named '" + text + "'";
    else if (count > 1)
        error = "'" + text + "' names " + std::to_string(count) + " objects; use its path";
    return count == 1 ? found : nullptr;
}
}  // namespace rr
