/*
 * Loads materials from JSON, builds the built-in ones, and gives access to their properties by
 * string name. A static object hands the loader and the built-ins to the asset system at start-up,
 * and the reflected field list is what the loader reads a file by. The property accessors first
 * try the names backed by a dedicated member; other textures and floats live in lists that grow
 * when a new name is set. Colours have no such list.
 */
#include "engine/render/material.h"

#include <fstream>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/reflect/reflect.h"
#include "engine/render/texture.h"

namespace {
// Returns null with a message in error when the file is malformed, but a file that cannot be
// opened yields a default material and leaves error untouched. A mistyped name therefore shows up
// as a plain material, not as a failure.
std::shared_ptr<Material> LoadMaterial(const std::string& name, std::string& error) {
    std::string path = rr::Assets::PathOf("materials/" + name + ".json");
    std::ifstream in(path);
    if (!in) return std::make_shared<Material>();  // made on first use: plain white, lit
    // With exceptions turned off, a syntax error gives a discarded value that the next check
    // catches, where the default would throw.
    rr::json j = rr::json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        error = path + ": not valid JSON";
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    rr::LoadContext ctx;
    ctx.file = path;
    rr::ReadValue(j, *m, ctx);
    // Any field error drops the whole material, so a half-read one never gets out. Only the first
    // error is reported.
    if (!ctx.errors.empty()) {
        error = ctx.errors.front();
        return nullptr;
    }
    return m;
}

// Register is handed just the pointer, so the name is set on the material here.
std::shared_ptr<Material> Builtin(const char* name, MaterialKind kind, const Color& c) {
    auto m = std::make_shared<Material>(kind, c);
    m->name = name;
    return m;
}

void RegisterBuiltinMaterials() {
    rr::Assets::Register(Builtin("default", MaterialKind::Lit, Color{}));
    rr::Assets::Register(Builtin("unlit", MaterialKind::Unlit, Color{}));
    auto particle = Builtin("particle", MaterialKind::Particle, Color{});
    particle->transparent = true;
    // The texture is looked up by name at this point, so "circle" has to be obtainable when the
    // built-ins are registered.
    particle->mainTexture = rr::Assets::Find<Texture>("circle");
    rr::Assets::Register(particle);
    // The three skies the weather cycles through.
    auto day = Builtin("sky", MaterialKind::Sky, Color{0.30f, 0.55f, 0.95f, 1});
    day->horizonColor = Color{0.80f, 0.90f, 1.0f, 1};
    rr::Assets::Register(day);
    auto overcast = Builtin("sky_overcast", MaterialKind::Sky, Color{0.55f, 0.58f, 0.62f, 1});
    overcast->horizonColor = Color{0.75f, 0.76f, 0.78f, 1};
    overcast->clouds = 1;
    rr::Assets::Register(overcast);
    auto night = Builtin("sky_night", MaterialKind::Sky, Color{0.01f, 0.02f, 0.08f, 1});
    night->horizonColor = Color{0.06f, 0.08f, 0.18f, 1};
    night->groundColor = Color{0.03f, 0.03f, 0.04f, 1};
    night->stars = 1;
    rr::Assets::Register(night);
}

// Constructing g_materialModule during static initialisation does the hook-up; nothing else refers
// to the object, yet removing it would leave materials without a loader or built-ins.
struct MaterialModule {
    MaterialModule() {
        rr::Assets::SetLoader<Material>(&LoadMaterial);
        rr::Assets::AddBuiltins(&RegisterBuiltinMaterials);
    }
} g_materialModule;
}  // namespace

RR_REFLECT(Material) {
    // Both spellings map to the same value, so scene data may say "sky" or "Sky".
    rr::Enum<MaterialKind>(
        "MaterialKind",
        {{"lit", 0}, {"unlit", 1}, {"sky", 2}, {"particle", 3}, {"Lit", 0}, {"Unlit", 1}, {"Sky", 2}, {"Particle", 3}});
    rr::Type<TextureProperty>("TextureProperty")
        .field("name", &TextureProperty::name)
        .field("texture", &TextureProperty::texture)
        .field("offset", &TextureProperty::offset)
        .field("scale", &TextureProperty::scale);
    rr::Type<FloatProperty>("FloatProperty").field("name", &FloatProperty::name).field("value", &FloatProperty::value);
    rr::Type<Material>("Material")
        .field("kind", &Material::kind)
        .field("color", &Material::color)
        .field("mainTexture", &Material::mainTexture)
        .field("mainTextureOffset", &Material::mainTextureOffset)
        .field("mainTextureScale", &Material::mainTextureScale)
        .field("transparent", &Material::transparent)
        .field("additive", &Material::additive)
        .field("doubleSided", &Material::doubleSided)
        .field("smoothness", &Material::smoothness)
        .field("emission", &Material::emission)
        .field("renderQueue", &Material::renderQueue)
        .field("horizonColor", &Material::horizonColor)
        .field("groundColor", &Material::groundColor)
        .field("stars", &Material::stars)
        .field("clouds", &Material::clouds)
        .field("textures", &Material::textures)
        .field("floats", &Material::floats);
}

namespace rr {
// Passes the error back to the caller, whereas Material::Get logs it.
std::shared_ptr<Material> AssetTraits<Material>::Find(const std::string& name, std::string& error) {
    return Assets::Find<Material>(name, error);
}
}  // namespace rr

// The first entry with the name wins. The pointer goes into the textures vector, so adding a slot
// can invalidate it; use it before any push_back. The main texture is not in this list, which is
// why callers test kMainTex first.
TextureProperty* Material::FindSlot(const std::string& property) {
    for (auto& t : textures)
        if (t.name == property) return &t;
    return nullptr;
}

const TextureProperty* Material::FindSlot(const std::string& property) const {
    for (auto& t : textures)
        if (t.name == property) return &t;
    return nullptr;
}

// Null means either no such slot or a slot without a texture; HasTexture tells the two apart.
std::shared_ptr<Texture> Material::GetTexture(const std::string& property) const {
    if (property == kMainTex) return mainTexture;
    const TextureProperty* t = FindSlot(property);
    return t ? t->texture : nullptr;
}

void Material::SetTexture(const std::string& property, std::shared_ptr<Texture> texture) {
    if (property == kMainTex) {
        mainTexture = std::move(texture);
        return;
    }
    // An existing slot keeps its offset and scale when its texture is swapped.
    if (TextureProperty* t = FindSlot(property)) {
        t->texture = std::move(texture);
        return;
    }
    // A new slot starts with offset 0 and scale 1, which leaves texture coordinates unchanged.
    textures.push_back(TextureProperty{property, std::move(texture), Vec2(0), Vec2(1)});
}

bool Material::HasTexture(const std::string& property) const {
    return property == kMainTex || FindSlot(property) != nullptr;
}

Vec2 Material::GetTextureOffset(const std::string& property) const {
    if (property == kMainTex) return mainTextureOffset;
    const TextureProperty* t = FindSlot(property);
    return t ? t->offset : Vec2(0);
}

// Offset and texture can be set in either order: an unknown name gets a slot with no texture,
// which a later SetTexture fills. Until then HasTexture is already true while GetTexture returns
// null.
void Material::SetTextureOffset(const std::string& property, const Vec2& offset) {
    if (property == kMainTex) {
        mainTextureOffset = offset;
        return;
    }
    if (TextureProperty* t = FindSlot(property))
        t->offset = offset;
    else
        textures.push_back(TextureProperty{property, nullptr, offset, Vec2(1)});
}

Vec2 Material::GetTextureScale(const std::string& property) const {
    if (property == kMainTex) return mainTextureScale;
    const TextureProperty* t = FindSlot(property);
    // The fallback is 1, matching a new slot; 0 would collapse the texture to a single point.
    return t ? t->scale : Vec2(1);
}

void Material::SetTextureScale(const std::string& property, const Vec2& scale) {
    if (property == kMainTex) {
        mainTextureScale = scale;
        return;
    }
    if (TextureProperty* t = FindSlot(property))
        t->scale = scale;
    else
        textures.push_back(TextureProperty{property, nullptr, Vec2(0), scale});
}

// An unknown name quietly gives a default Color, while SetColor logs an error for it and changes
// nothing.
Color Material::GetColor(const std::string& property) const {
    if (property == "_Color") return color;
    if (property == "_EmissionColor") return emission;
    if (property == "_HorizonColor") return horizonColor;
    if (property == "_GroundColor") return groundColor;
    return Color{};
}

void Material::SetColor(const std::string& property, const Color& c) {
    if (property == "_Color")
        color = c;
    else if (property == "_EmissionColor")
        emission = c;
    else if (property == "_HorizonColor")
        horizonColor = c;
    else if (property == "_GroundColor")
        groundColor = c;
    else
        Debug::LogError("Material '" + name + "' has no colour property '" + property + "'");
}

// A name that was never set reads as 0, the same as a stored 0.
float Material::GetFloat(const std::string& property) const {
    if (property == "_Glossiness") return smoothness;
    if (property == "_Stars") return stars;
    if (property == "_Clouds") return clouds;
    for (auto& f : floats)
        if (f.name == property) return f.value;
    return 0;
}

// Unlike SetColor, this accepts any name. An existing entry is updated in place and a new one
// appended, so repeated calls don't pile up duplicates.
void Material::SetFloat(const std::string& property, float value) {
    if (property == "_Glossiness")
        smoothness = value;
    else if (property == "_Stars")
        stars = value;
    else if (property == "_Clouds")
        clouds = value;
    else {
        for (auto& f : floats)
            if (f.name == property) {
                f.value = value;
                return;
            }
        floats.push_back(FloatProperty{property, value});
    }
}

// Can return null after logging the error, so callers must check the result.
std::shared_ptr<Material> Material::Get(const std::string& name) {
    std::string error;
    auto m = rr::Assets::Find<Material>(name, error);
    if (!m) Debug::LogError(error);
    return m;
}

// The copy has its own property lists, so setting a float or swapping a texture on it leaves the
// source alone, but the textures themselves are shared. It isn't registered as an asset here; the
// caller holds the only reference.
std::shared_ptr<Material> Material::Instantiate(const Material& source) {
    auto m = std::make_shared<Material>(source);
    m->name = source.name + " (Instance)";
    return m;
}
