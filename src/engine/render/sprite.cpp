/*
 * Finds or makes the shared Sprite behind a name and turns its texel rectangle and border into uv
 * fractions. A static object hands LoadSprite to the asset system as the loader for sprites, and
 * that loader tries two built-in names, then a JSON file, then a texture of the same name. Scene
 * data comes in through AssetTraits<Sprite>::Find, which fails on a broken file but otherwise
 * falls back to Sprite::Get and its white placeholder. Sprites put together here go through
 * Create, which fills in the size fields.
 */
#include "engine/render/sprite.h"

#include <fstream>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/reflect/reflect.h"
#include "engine/render/texture.h"

namespace {
std::shared_ptr<Sprite> LoadSprite(const std::string& name, std::string& error) {
    // These two names are settled before the sprites folder is looked at, so a JSON file called
    // rounded or frame is not read. The border of 16 equals the default corner radius of the
    // generated pictures: of 64 texels, 16 stay fixed at each end and the middle 32 stretch.
    if (name == "rounded" || name == "frame") {
        auto tex = rr::Assets::Find<Texture>(name);
        return Sprite::Create(tex, Vec4(0), Vec4(16, 16, 16, 16));
    }
    std::string path = rr::Assets::PathOf("sprites/" + name + ".json");
    std::ifstream in(path);
    if (in) {
        // With exceptions turned off, a syntax error comes back as a discarded value instead of a
        // throw.
        rr::json j = rr::json::parse(in, nullptr, false);
        if (j.is_discarded()) {
            error = path + ": not valid JSON";
            return nullptr;
        }
        auto s = std::make_shared<Sprite>();
        rr::LoadContext ctx;
        ctx.file = path;
        rr::ReadValue(j, *s, ctx);
        if (!ctx.errors.empty()) {
            error = ctx.errors.front();
            return nullptr;
        }
        if (!s->texture) {
            error = path + ": a sprite needs a texture";
            return nullptr;
        }
        return Sprite::Create(s->texture, s->rect, s->border);
    }
    std::string texError;
    auto tex = rr::Assets::Find<Texture>(name, texError);
    if (!tex) {
        error = "no sprite 'sprite:" + name + "' (no file " + path + " and no texture of that name)";
        return nullptr;
    }
    return Sprite::Create(tex);
}

struct SpriteModule {
    SpriteModule() { rr::Assets::SetLoader<Sprite>(&LoadSprite); }
} g_spriteModule;
}  // namespace

RR_REFLECT(Sprite) {
    rr::Type<Sprite>("Sprite")
        .field("texture", &Sprite::texture)
        .field("rect", &Sprite::rect)
        .field("border", &Sprite::border)
        .field("pixelsPerUnit", &Sprite::pixelsPerUnit);
}

namespace rr {
std::shared_ptr<Sprite> AssetTraits<Sprite>::Find(const std::string& name, std::string& error) {
    if (name.empty()) {
        error = "empty sprite name";
        return nullptr;
    }
    if (auto s = Assets::Find<Sprite>(name, error)) return s;
    // A broken sprite file is a data error; a sprite that is simply not drawn yet gets a placeholder.
    if (std::ifstream(Assets::PathOf("sprites/" + name + ".json")).good()) return nullptr;
    // The failed lookup left its message here, and a placeholder counts as success, so the message
    // must not reach the caller.
    error.clear();
    return Sprite::Get(name);
}
}  // namespace rr

Vec4 Sprite::uvRect() const {
    if (!texture || texture->width <= 0 || texture->height <= 0) return Vec4(0, 0, 1, 1);
    float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
    // A rect of (16, 32, 32, 16) in a 64×64 texture gives (0.25, 0.5, 0.75, 0.75).
    return Vec4(rect.x / w, rect.y / h, (rect.x + rect.z) / w, (rect.y + rect.w) / h);
}

Vec4 Sprite::uvBorder() const {
    if (!texture || texture->width <= 0 || texture->height <= 0) return Vec4(0);
    float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
    return Vec4(border.x / w, border.y / h, border.z / w, border.w / h);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, const Vec4& rect, const Vec4& border) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->rect = rect;
    if (s->texture && rect.z <= 0 && rect.w <= 0)
        s->rect = Vec4(0, 0, static_cast<float>(s->texture->width), static_cast<float>(s->texture->height));
    s->border = border;
    // Taken from the stored rect, not the argument, so a sprite of the whole texture gets the
    // texture's size.
    s->pixelSize = Vec2(s->rect.z, s->rect.w);
    return s;
}

std::shared_ptr<Sprite> Sprite::Get(const std::string& name) {
    std::string error;
    if (auto s = rr::Assets::Find<Sprite>(name, error)) return s;
    Debug::LogWarning(error + "; a plain white sprite stands in");
    auto s = Create(rr::Assets::Find<Texture>("white"));
    // Register receives nothing but the sprite, so the name has to be set before the call.
    s->name = name;
    rr::Assets::Register(s);
    return s;
}

void Sprite::Prune() { rr::Assets::Prune<Sprite>(); }
