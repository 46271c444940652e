/*
 * Keeps one shared Sprite per name, so that asking twice for a name gives the same object while it
 * stays registered.
 */
#include "engine/ui/sprite.h"

#include <map>

namespace {
std::map<std::string, std::shared_ptr<Sprite>>& registry() {
    static std::map<std::string, std::shared_ptr<Sprite>> r;
    return r;
}
}  // namespace

std::shared_ptr<Sprite> Sprite::Get(const std::string& name) {
    auto& r = registry();
    auto it = r.find(name);
    if (it != r.end()) return it->second;
    // An unknown name is no error: it gets a new sprite with its name filled in.
    auto s = std::make_shared<Sprite>();
    s->name = name;
    r.emplace(name, s);
    return s;
}

void Sprite::Prune() {
    auto& r = registry();
    // A count of 1 means that only the registry still holds the sprite. erase returns the next
    // entry, which keeps the loop valid.
    for (auto it = r.begin(); it != r.end();) it = it->second.use_count() == 1 ? r.erase(it) : std::next(it);
}

namespace rr {
std::shared_ptr<Sprite> AssetTraits<Sprite>::Find(const std::string& name, std::string& error) {
    if (name.empty()) {
        error = "empty sprite name";
        return nullptr;
    }
    return Sprite::Get(name);
}
}  // namespace rr
