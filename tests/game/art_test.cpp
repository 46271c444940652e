// The procedural art library: every named model, picture and material the levels use exists,
// is well formed and has the size of the thing it shows.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>

#include "engine/core/log.h"
#include "engine/render/assets.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "game/art/art_library.h"
#include "game/art/art_textures.h"

namespace {
class ArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        rr::Assets::Reset();
        Debug::ClearLines();
    }
    void TearDown() override { rr::Assets::Reset(); }
};

// Outer size (x width, y height, z length) and lowest point of each model, in metres, with slack.
struct Expect {
    const char* name;
    int slots;
    Vec3 minSize, maxSize;
    float minY, maxY;  // range the model's lowest point must lie in
};
const Expect kMeshes[] = {
    {"locomotive", 3, {2.8f, 3.8f, 15.0f}, {3.3f, 4.3f, 17.0f}, -0.05f, 0.05f},
    {"coach", 2, {2.8f, 3.8f, 13.5f}, {3.3f, 4.3f, 15.0f}, -0.05f, 0.05f},
    {"boxcar", 2, {2.8f, 3.6f, 13.5f}, {3.3f, 4.3f, 15.0f}, -0.05f, 0.05f},
    {"coil_wagon", 3, {2.8f, 2.8f, 13.5f}, {3.3f, 4.0f, 15.0f}, -0.05f, 0.05f},
    {"tanker", 2, {2.6f, 3.8f, 13.5f}, {3.3f, 4.3f, 15.0f}, -0.05f, 0.05f},
    {"station", 3, {8.0f, 4.0f, 75.0f}, {12.0f, 7.0f, 85.0f}, -1.0f, 0.0f},
    {"buffer_stop", 2, {2.5f, 1.0f, 1.5f}, {3.5f, 2.0f, 3.5f}, -0.5f, 0.0f},
    {"signal", 2, {0.5f, 4.5f, 0.4f}, {1.2f, 6.0f, 1.0f}, -0.5f, 0.0f},
    {"tree", 2, {3.0f, 5.0f, 3.0f}, {5.0f, 9.0f, 5.0f}, -0.05f, 0.05f},
    {"tree_round", 2, {3.0f, 5.0f, 3.0f}, {5.0f, 9.0f, 5.0f}, -0.05f, 0.05f},
    {"coin", 1, {0.8f, 0.8f, 0.08f}, {1.2f, 1.2f, 0.3f}, -0.6f, -0.4f},
    {"hill", 1, {40.0f, 6.0f, 40.0f}, {80.0f, 12.0f, 80.0f}, -1.0f, 0.0f},
    {"arrow", 1, {1.5f, 1.5f, 0.0f}, {2.5f, 2.5f, 0.01f}, -1.2f, -0.8f},
    {"arrow_left", 1, {1.5f, 1.5f, 0.0f}, {2.5f, 2.5f, 0.01f}, -1.2f, -0.8f},
    {"sleeper", 1, {2.4f, 0.12f, 0.2f}, {2.6f, 0.16f, 0.28f}, -0.1f, -0.05f},
    {"rail", 1, {0.1f, 0.12f, 0.99f}, {0.2f, 0.2f, 1.01f}, -0.2f, -0.1f},
};

// Signed volume enclosed by the triangles: positive when faces wind outwards.
double SignedVolume(const Mesh& m) {
    double v = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        glm::dvec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

TEST_F(ArtTest, EveryModelIsWellFormedWithItsSlotsAndSize) {
    ASSERT_EQ(art::MeshList().size(), std::size(kMeshes));
    for (const Expect& e : kMeshes) {
        SCOPED_TRACE(e.name);
        std::string error;
        auto mesh = rr::Assets::Find<Mesh>(e.name, error);
        ASSERT_TRUE(mesh) << error;
        EXPECT_EQ(rr::Assets::Find<Mesh>(e.name), mesh);  // built once, then shared
        std::string why;
        ASSERT_TRUE(mesh->IsValid(&why)) << why;
        ASSERT_GT(mesh->triangleCount(), 0);
        ASSERT_EQ(mesh->normals.size(), mesh->positions.size());
        ASSERT_EQ(mesh->uvs.size(), mesh->positions.size());
        EXPECT_GT(mesh->version(), 0u);

        // Slots: the claimed count, every one drawn, ranges covering the triangles once in order.
        EXPECT_EQ(mesh->subMeshCount(), e.slots);
        uint32_t next = 0;
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            SubMesh r = mesh->GetSubMesh(s);
            EXPECT_EQ(r.start, next) << "slot " << s;
            EXPECT_GT(r.count, 0u) << "slot " << s << " is empty";
            next = r.start + r.count;
        }
        EXPECT_EQ(next, mesh->indices.size());
        for (const auto& info : art::MeshList()) {
            if (info.name == e.name) {
                EXPECT_EQ(info.slots, e.slots);
            }
        }

        // Normals are unit length and agree with the winding of every face they belong to.
        for (const Vec3& n : mesh->normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
        int against = 0, degenerate = 0;
        for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
            Vec3 face = glm::cross(mesh->positions[b] - mesh->positions[a], mesh->positions[c] - mesh->positions[a]);
            if (glm::length(face) < 1e-9f) {
                ++degenerate;
                continue;
            }
            face = glm::normalize(face);
            for (uint32_t k : {a, b, c})
                if (glm::dot(face, mesh->normals[k]) <= 0.05f) ++against;
        }
        EXPECT_EQ(against, 0) << "vertex normals facing away from their faces";
        EXPECT_LT(degenerate, mesh->triangleCount() / 20 + 1);

        // Solids wind outwards (flat arrows enclose nothing: their two sides cancel).
        double volume = SignedVolume(*mesh);
        if (std::string(e.name).rfind("arrow", 0) == 0)
            EXPECT_NEAR(volume, 0.0, 1e-4);
        else
            EXPECT_GT(volume, 0.0);

        // Size in metres, and where the model stands.
        Vec3 size = mesh->boundsMax - mesh->boundsMin;
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(size[k], e.minSize[k]) << "axis " << k;
            EXPECT_LE(size[k], e.maxSize[k]) << "axis " << k;
        }
        EXPECT_GE(mesh->boundsMin.y, e.minY);
        EXPECT_LE(mesh->boundsMin.y, e.maxY);
    }
}

TEST_F(ArtTest, RollingStockStandsOnTheRailsCentredAndSymmetric) {
    for (const char* name : {"locomotive", "coach", "boxcar", "coil_wagon", "tanker"}) {
        SCOPED_TRACE(name);
        auto mesh = rr::Assets::Find<Mesh>(name);
        ASSERT_TRUE(mesh);
        // Centred across and along; the wheels touch the rail tops at y = 0.
        EXPECT_NEAR(mesh->boundsMin.x, -mesh->boundsMax.x, 0.05f);
        EXPECT_NEAR(mesh->boundsMin.z, -mesh->boundsMax.z, 0.05f);
        EXPECT_NEAR(mesh->boundsMin.y, 0.0f, 1e-3f);
        // The lowest vertices sit over the rails (wheels), not between them.
        for (const Vec3& p : mesh->positions) {
            if (p.y < 0.02f) {
                EXPECT_NEAR(std::abs(p.x), 1.435f / 2, 0.1f);
            }
        }
        // The livery slot's uvs lie in the picture, spanning it up the side.
        SubMesh body = mesh->GetSubMesh(0);
        float vMin = 1, vMax = 0;
        for (uint32_t i = body.start; i < body.start + body.count; ++i) {
            Vec2 uv = mesh->uvs[mesh->indices[i]];
            ASSERT_GE(uv.x, -1e-4f);
            ASSERT_LE(uv.x, 1 + 1e-4f);
            vMin = std::min(vMin, uv.y);
            vMax = std::max(vMax, uv.y);
        }
        EXPECT_LT(vMin, 0.05f);
        EXPECT_GT(vMax, 0.95f);
    }
}

TEST_F(ArtTest, ModelsAreTheSameOnEveryBuild) {
    auto first = rr::Assets::Find<Mesh>("locomotive");
    std::vector<Vec3> positions = first->positions;
    rr::Assets::Reset();  // forget it: the generator builds it again
    auto second = rr::Assets::Find<Mesh>("locomotive");
    ASSERT_NE(first, second);
    EXPECT_EQ(second->positions, positions);
    EXPECT_NE(second->version(), first->version());
    // An unknown model is still an error naming it.
    std::string error;
    EXPECT_FALSE(rr::Assets::Find<Mesh>("hovercraft", error));
    EXPECT_NE(error.find("mesh:hovercraft"), std::string::npos) << error;
}

// Fraction of texels where two pictures differ clearly.
double Difference(const Texture& a, const Texture& b) {
    size_t differ = 0;
    for (size_t i = 0; i + 3 < a.pixels.size(); i += 4) {
        int d = 0;
        for (int k = 0; k < 3; ++k) d += std::abs(int(a.pixels[i + k]) - int(b.pixels[i + k]));
        if (d > 60) ++differ;
    }
    return static_cast<double>(differ) / static_cast<double>(a.pixels.size() / 4);
}

TEST_F(ArtTest, PicturesExistWithTheirSizes) {
    std::map<std::string, std::pair<int, int>> sizes;
    for (int i = 0; i < art::kLiveryCount; ++i) sizes["livery" + std::to_string(i)] = {128, 128};
    sizes["grass"] = sizes["ballast"] = {128, 128};
    for (const char* icon :
         {"icon_pause", "icon_camera", "icon_brake", "icon_left", "icon_right", "icon_weather", "coin_icon"})
        sizes[icon] = {128, 128};
    sizes["speedometer"] = {256, 256};
    sizes["speedometer_needle"] = {32, 128};
    ASSERT_EQ(art::TextureList().size(), sizes.size());
    for (const std::string& name : art::TextureList()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(sizes.count(name));
        std::string error;
        auto t = rr::Assets::Find<Texture>(name, error);
        ASSERT_TRUE(t) << error;
        EXPECT_EQ(t->width, sizes[name].first);
        EXPECT_EQ(t->height, sizes[name].second);
        EXPECT_EQ(t->pixels.size(), size_t(t->width) * size_t(t->height) * 4);
        // Not one flat colour.
        std::set<uint32_t> colours;
        for (size_t i = 0; i + 3 < t->pixels.size(); i += 4)
            colours.insert(uint32_t(t->pixels[i]) << 24 | uint32_t(t->pixels[i + 1]) << 16 |
                           uint32_t(t->pixels[i + 2]) << 8 | t->pixels[i + 3]);
        EXPECT_GT(colours.size(), 3u);
    }
}

TEST_F(ArtTest, LiveriesDifferAndRunUpTheSide) {
    std::vector<std::shared_ptr<Texture>> liveries;
    for (int i = 0; i < art::kLiveryCount; ++i)
        liveries.push_back(rr::Assets::Find<Texture>("livery" + std::to_string(i)));
    for (size_t a = 0; a < liveries.size(); ++a)
        for (size_t b = a + 1; b < liveries.size(); ++b)
            EXPECT_GT(Difference(*liveries[a], *liveries[b]), 0.3) << a << " vs " << b;
    for (auto& t : liveries) {
        EXPECT_EQ(t->wrapMode, WrapMode::Clamp);  // uvs span 0–1: the roofline must not bleed into the skirt
        EXPECT_EQ(t->GetPixel(5, 127).a, 1.0f);
        // Stripes run along the body: rows stay one colour away from the panel seams and the ends.
        for (int y = 0; y < 128; y += 9) EXPECT_EQ(t->GetPixel(30, y), t->GetPixel(60, y)) << y;
        // ...and change up the side.
        EXPECT_NE(t->GetPixel(30, 2), t->GetPixel(30, 64));
    }
    // Pictures are the same every time they are made.
    std::vector<uint8_t> pixels = liveries[2]->pixels;
    rr::Assets::Reset();
    EXPECT_EQ(rr::Assets::Find<Texture>("livery2")->pixels, pixels);
}

TEST_F(ArtTest, IconsAreShapesOnTransparentAndSpritesCoverThem) {
    for (const char* name : {"icon_pause", "icon_camera", "icon_brake", "icon_left", "icon_right", "icon_weather",
                             "coin_icon", "speedometer", "speedometer_needle"}) {
        SCOPED_TRACE(name);
        auto t = rr::Assets::Find<Texture>(name);
        ASSERT_TRUE(t);
        size_t opaque = 0, clear = 0;
        for (size_t i = 3; i < t->pixels.size(); i += 4) {
            if (t->pixels[i] == 255) ++opaque;
            if (t->pixels[i] == 0) ++clear;
        }
        size_t n = t->pixels.size() / 4;
        EXPECT_GT(opaque, n / 20);  // a solid shape
        EXPECT_GT(clear, n / 10);   // on a transparent ground
        EXPECT_EQ(t->GetPixel(0, 0).a, 0.0f);
        EXPECT_EQ(t->wrapMode, WrapMode::Clamp);
        // A UI image names it as a sprite of the same name: the whole picture.
        auto sprite = Sprite::Get(name);
        EXPECT_EQ(sprite->texture, t);
        EXPECT_EQ(sprite->rect, Vec4(0, 0, t->width, t->height));
    }
    // Left and right arrows are mirror images.
    auto left = rr::Assets::Find<Texture>("icon_left"), right = rr::Assets::Find<Texture>("icon_right");
    for (int y = 0; y < 128; y += 7)
        for (int x = 0; x < 128; x += 5) EXPECT_EQ(left->GetPixel(x, y), right->GetPixel(127 - x, y));
    // The needle's hub sits at its pivot (0.5, 0.09).
    auto needle = rr::Assets::Find<Texture>("speedometer_needle");
    EXPECT_EQ(needle->GetPixel(16, int(0.09f * 128)).a, 1.0f);
    EXPECT_EQ(needle->GetPixel(16, 124).a, 1.0f);
}

TEST_F(ArtTest, MaterialsAreDeclaredAndNameRealPictures) {
    struct M {
        const char* name;
        const char* texture;  // main texture, or null
    };
    const M materials[] = {{"wagon", "livery0"}, {"loco_body", "livery0"}, {"dark_metal", nullptr},
                           {"glass", nullptr},   {"grass", "grass"},       {"ballast", "ballast"},
                           {"rail", nullptr},    {"sleeper", nullptr},     {"station", nullptr},
                           {"roof", nullptr},    {"tree_leaves", nullptr}, {"tree_trunk", nullptr},
                           {"coin", nullptr},    {"signal_red", nullptr},  {"signal_green", nullptr},
                           {"buffer", nullptr},  {"coil_steel", nullptr},  {"arrow", nullptr}};
    std::set<std::string> colours;
    for (const M& m : materials) {
        SCOPED_TRACE(m.name);
        // Declared in a file (a missing file would quietly give plain white).
        std::ifstream file(rr::Assets::PathOf(std::string("materials/") + m.name + ".json"));
        ASSERT_TRUE(file.good());
        auto mat = Material::Get(m.name);
        ASSERT_TRUE(mat);
        if (m.texture) {
            ASSERT_TRUE(mat->mainTexture);
            EXPECT_EQ(mat->mainTexture, rr::Assets::Find<Texture>(m.texture));
        } else {
            EXPECT_FALSE(mat->mainTexture);
            colours.insert(std::to_string(mat->color.r) + std::to_string(mat->color.g) + std::to_string(mat->color.b));
        }
    }
    for (const std::string& line : Debug::Lines()) EXPECT_EQ(line.find("error"), std::string::npos) << line;
    EXPECT_GE(colours.size(), 12u);  // plain materials are told apart by colour
    // The signal lamps glow.
    EXPECT_GT(Material::Get("signal_red")->emission.r, 0.5f);
    EXPECT_GT(Material::Get("signal_green")->emission.g, 0.5f);
}
}  // namespace
