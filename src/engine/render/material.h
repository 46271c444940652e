#pragma once
// Materials: how a surface is shaded. A material is a shared asset ("mat:NAME"): every renderer
// naming it holds the same object, so scrolling one material's texture offset moves the picture on
// all of them at once. Declared in assets/materials/NAME.json (the reflected fields below, e.g.
// {"kind": "unlit", "color": "#ff8800", "mainTexture": "tex:checker", "mainTextureScale": [4, 1]}),
// or made on first use as a plain white lit material.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/reflect/codec.h"

class Texture;

/// Which shader family draws a material.
enum class MaterialKind { Lit, Unlit, Sky, Particle };

/// A texture property other than the main one ("_BumpMap", "_DetailTex").
struct TextureProperty {
    std::string name;                  ///< property name, e.g. "_DetailTex"
    std::shared_ptr<Texture> texture;  ///< the picture, or null
    Vec2 offset{0, 0};                 ///< uv offset
    Vec2 scale{1, 1};                  ///< uv tiling
};

/// A named number such as "_Glossiness" that has no field of its own.
struct FloatProperty {
    std::string name;  ///< property name
    float value = 0;   ///< its value
};

/// A shared surface description ("mat:NAME").
class Material : public Asset {
public:
    /// The name of the main texture property.
    static constexpr const char* kMainTex = "_MainTex";

    Material() = default;
    /// A material of a kind with a colour.
    explicit Material(MaterialKind k, const Color& c = Color{}) : kind(k), color(c) {}

    MaterialKind kind = MaterialKind::Lit;  ///< shader family
    Color color{};                          ///< tint ("_Color"), multiplied with the texture
    std::shared_ptr<Texture> mainTexture;   ///< main picture ("_MainTex"); null draws plain colour
    Vec2 mainTextureOffset{0, 0};           ///< uv offset of the main texture
    Vec2 mainTextureScale{1, 1};            ///< uv tiling of the main texture
    bool transparent = false;               ///< blends by alpha and draws after opaque surfaces
    bool additive = false;                  ///< adds light instead of covering (sparks, glows)
    bool doubleSided = false;               ///< draws back faces too (leaves, flags)
    float smoothness = 0.2f;                ///< specular highlight strength for lit surfaces (0–1)
    Color emission{0, 0, 0, 1};             ///< light the surface gives off itself ("_EmissionColor")
    int renderQueue = 0;                    ///< extra draw-order key: lower draws first within its pass
    // Procedural sky (kind sky): `color` is the zenith, blending to the horizon and the ground.
    Color horizonColor{0.85f, 0.9f, 1.0f, 1};  ///< sky colour at the horizon ("_HorizonColor")
    Color groundColor{0.35f, 0.33f, 0.3f, 1};  ///< below the horizon ("_GroundColor")
    float stars = 0;                           ///< star field brightness, 0–1 ("_Stars")
    float clouds = 0;                          ///< cloud cover, 0–1 ("_Clouds")
    std::vector<TextureProperty> textures;     ///< further texture properties by name
    std::vector<FloatProperty> floats;         ///< further number properties by name

    /// The picture of a texture property (null when unset or unknown).
    std::shared_ptr<Texture> GetTexture(const std::string& property) const;
    /// Sets the picture of a texture property (other names than "_MainTex" are added on first use).
    void SetTexture(const std::string& property, std::shared_ptr<Texture> texture);
    /// The uv offset of a texture property ((0, 0) when unknown).
    Vec2 GetTextureOffset(const std::string& property) const;
    /// Sets the uv offset of a texture property; every renderer using this material sees it.
    void SetTextureOffset(const std::string& property, const Vec2& offset);
    /// The uv tiling of a texture property ((1, 1) when unknown).
    Vec2 GetTextureScale(const std::string& property) const;
    /// Sets the uv tiling of a texture property.
    void SetTextureScale(const std::string& property, const Vec2& scale);
    /// True when the property names a texture that exists on this material.
    bool HasTexture(const std::string& property) const;

    /// A colour property: "_Color", "_EmissionColor", "_HorizonColor", "_GroundColor" (white otherwise).
    Color GetColor(const std::string& property) const;
    /// Sets a colour property; unknown names are ignored with a logged error.
    void SetColor(const std::string& property, const Color& c);
    /// A number property: "_Glossiness", "_Stars", "_Clouds", or one set with SetFloat (0 otherwise).
    float GetFloat(const std::string& property) const;
    /// Sets a number property (unknown names are kept in `floats`).
    void SetFloat(const std::string& property, float value);

    /// The material with this name: registered, read from assets/materials/NAME.json, or made
    /// white and lit. Null only when the file is broken (the error is logged).
    static std::shared_ptr<Material> Get(const std::string& name);
    /// A fresh unnamed copy (one object's own variant; changing it leaves the shared one alone).
    static std::shared_ptr<Material> Instantiate(const Material& source);

private:
    TextureProperty* FindSlot(const std::string& property);
    const TextureProperty* FindSlot(const std::string& property) const;
};

namespace rr {
template <>
struct AssetTraits<Material> {
    static constexpr const char* kPrefix = "mat";
    static std::shared_ptr<Material> Find(const std::string& name, std::string& error);
};
}  // namespace rr
