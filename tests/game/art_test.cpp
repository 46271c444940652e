// The procedural art library: every named model, picture and material the levels use exists,
// is well formed and has the size of the thing it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "engine/assets/assets.h"
#include "engine/carried_state_guard.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "game/art/art_library.h"
#include "game/art/art_textures.h"
#include "picture_difference.h"

namespace {
class ArtTest : public ::testing::Test {
protected:
    rrtest::CarriedStateGuard carried;  // a fresh start for every test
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
    {"locomotive_electric", 3, {2.8f, 4.5f, 15.0f}, {3.3f, 5.4f, 17.0f}, -0.05f, 0.05f},  // pantograph raised
    {"locomotive_express", 3, {2.8f, 3.8f, 15.0f}, {3.3f, 4.6f, 17.0f}, -0.05f, 0.05f},
    {"coach", 2, {2.8f, 3.8f, 13.5f}, {3.3f, 4.3f, 15.0f}, -0.05f, 0.05f},
    {"boxcar", 2, {2.8f, 3.6f, 13.5f}, {3.3f, 4.3f, 15.0f}, -0.05f, 0.05f},
    {"coil_wagon", 3, {2.8f, 2.8f, 13.5f}, {3.3f, 4.0f, 15.0f}, -0.05f, 0.05f},
    {"tanker", 2, {2.6f, 3.8f, 13.5f}, {3.3f, 4.3f, 15.0f}, -0.05f, 0.05f},
    {"station", 3, {8.0f, 4.0f, 75.0f}, {12.0f, 7.0f, 85.0f}, -1.0f, 0.0f},
    {"display_stand", 2, {6.8f, 1.05f, 32.0f}, {7.5f, 1.2f, 33.5f}, -0.01f, 0.01f},
    {"depot_hall", 4, {24.0f, 13.0f, 54.0f}, {32.0f, 16.0f, 56.0f}, -0.3f, 0.0f},
    {"buffer_stop", 2, {2.5f, 1.0f, 1.5f}, {3.5f, 2.0f, 3.5f}, -0.5f, 0.0f},
    {"signal", 2, {0.5f, 4.5f, 0.4f}, {1.2f, 6.0f, 1.0f}, -0.5f, 0.0f},
    {"tree", 2, {3.0f, 5.0f, 3.0f}, {5.0f, 9.0f, 5.0f}, -0.05f, 0.05f},
    {"tree_round", 2, {3.0f, 5.0f, 3.0f}, {5.0f, 9.0f, 5.0f}, -0.05f, 0.05f},
    {"tree_snow", 3, {3.5f, 5.5f, 3.5f}, {5.0f, 8.0f, 5.0f}, -0.05f, 0.05f},
    {"tree_bare", 1, {3.5f, 5.0f, 3.5f}, {5.2f, 7.5f, 5.2f}, -0.3f, 0.0f},
    {"cactus", 1, {2.0f, 4.5f, 0.6f}, {3.5f, 6.0f, 2.0f}, -0.3f, 0.0f},
    {"shrub", 1, {1.6f, 0.8f, 1.4f}, {3.0f, 1.8f, 3.0f}, -0.4f, 0.0f},
    {"rock", 1, {2.0f, 1.2f, 1.6f}, {3.6f, 2.4f, 3.0f}, -0.4f, 0.0f},
    {"coin", 1, {0.8f, 0.8f, 0.08f}, {1.2f, 1.2f, 0.3f}, -0.6f, -0.4f},
    {"hill", 1, {40.0f, 6.0f, 40.0f}, {80.0f, 12.0f, 80.0f}, -1.0f, 0.0f},
    {"dune", 1, {45.0f, 7.0f, 30.0f}, {60.5f, 12.0f, 60.5f}, -1.0f, 0.0f},
    {"mesa", 1, {55.0f, 15.0f, 55.0f}, {60.5f, 21.0f, 60.5f}, -1.0f, 0.0f},
    {"peak", 2, {55.0f, 20.0f, 55.0f}, {60.5f, 30.0f, 60.5f}, -1.0f, 0.0f},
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
    for (const char* name :
         {"locomotive", "locomotive_electric", "locomotive_express", "coach", "boxcar", "coil_wagon", "tanker"}) {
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

// The buffer heads at one end of a vehicle (−1 rear, +1 front): the middles of the dark-metal
// vertices in its outermost 6 cm away from the coupler, left and right.
struct BufferHeads {
    Vec2 left{0}, right{0};  // (x, y) middles
    int count = 0;
};
BufferHeads BuffersAt(const Mesh& m, float end) {
    BufferHeads b;
    const float face = end > 0 ? m.boundsMax.z : m.boundsMin.z;
    const SubMesh dark = m.GetSubMesh(1);
    int left = 0, right = 0;
    for (uint32_t i = dark.start; i < dark.start + dark.count; ++i) {
        const Vec3& p = m.positions[m.indices[i]];
        if (std::abs(p.z - face) > 0.06f || std::abs(p.x) < 0.4f) continue;
        (p.x < 0 ? b.left : b.right) += Vec2(p.x, p.y);
        ++(p.x < 0 ? left : right);
    }
    if (left) b.left /= float(left);
    if (right) b.right /= float(right);
    b.count = std::min(left, right);
    return b;
}

// Side view of a model: its highest point over each half metre of the 16 m from z = −8, found by
// cutting every triangle at the middle of each strip.
std::vector<float> Silhouette(const Mesh& m) {
    std::vector<float> top(32, 0.0f);
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
        for (int k = 0; k < 32; ++k) {
            const float z = -8.0f + 0.25f + 0.5f * float(k);
            for (int e = 0; e < 3; ++e) {
                const Vec3& a = m.positions[m.indices[t + e]];
                const Vec3& b = m.positions[m.indices[t + (e + 1) % 3]];
                if ((a.z - z) * (b.z - z) > 0) continue;
                const float y = a.z == b.z ? std::max(a.y, b.y) : a.y + (b.y - a.y) * (z - a.z) / (b.z - a.z);
                top[size_t(k)] = std::max(top[size_t(k)], y);
            }
        }
    return top;
}

TEST_F(ArtTest, EveryLocomotiveHasTheDieselsMeasuresSoItCouplesTheSame) {
    auto diesel = rr::Assets::Find<Mesh>("locomotive");
    auto coach = rr::Assets::Find<Mesh>("coach");
    ASSERT_TRUE(diesel && coach);
    const BufferHeads wagon = BuffersAt(*coach, 1);  // what a locomotive's rear buffers meet
    ASSERT_GT(wagon.count, 0);
    struct Loco {
        const char* name;
        bool frontBuffers;  // the power car's nose covers its front coupling
    };
    for (const Loco& l :
         {Loco{"locomotive", true}, Loco{"locomotive_electric", true}, Loco{"locomotive_express", false}}) {
        SCOPED_TRACE(l.name);
        auto m = rr::Assets::Find<Mesh>(l.name);
        ASSERT_TRUE(m);
        // 16 m over the buffers, the same both ends, no wider than the diesel: the sensor at the
        // front and the wagons' spacing behind hold for every train.
        EXPECT_NEAR(m->boundsMin.z, diesel->boundsMin.z, 0.005f);
        EXPECT_NEAR(m->boundsMax.z, diesel->boundsMax.z, 0.03f);
        EXPECT_LE(m->boundsMax.x, diesel->boundsMax.x + 0.01f);

        // The rear buffers sit where the wagons' do, across and up.
        const BufferHeads rear = BuffersAt(*m, -1);
        ASSERT_GT(rear.count, 0);
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(rear.left[k], wagon.left[k], 0.01f);
            EXPECT_NEAR(rear.right[k], wagon.right[k], 0.01f);
        }
        const BufferHeads front = BuffersAt(*m, 1);
        if (l.frontBuffers) {
            EXPECT_NEAR(glm::length(front.left - rear.left) + glm::length(front.right - rear.right), 0.0f, 0.01f);
        } else {
            EXPECT_EQ(front.count, 0);
        }
        // Nothing but buffers and the coupler reaches into the last 30 cm at the rear, so the
        // body never meets the wagon behind on a curve.
        int stray = 0;
        for (const Vec3& p : m->positions) {
            if (p.z > m->boundsMin.z + 0.3f) continue;
            const bool buffer = glm::length(Vec2(std::abs(p.x), p.y) - wagon.right) <= 0.21f;
            const bool coupler = std::abs(p.x) <= 0.13f && p.y > 0.9f && p.y < 1.13f;
            if (!buffer && !coupler) ++stray;
        }
        EXPECT_EQ(stray, 0);

        // Three slots like the diesel, and a triangle count in its range.
        EXPECT_EQ(m->subMeshCount(), diesel->subMeshCount());
        EXPECT_GE(m->triangleCount(), diesel->triangleCount() * 7 / 10);
        EXPECT_LE(m->triangleCount(), diesel->triangleCount() * 14 / 10);

        // The body takes a livery as the diesel's does: v climbs straight up with height, so a
        // band of the picture runs level along the whole body.
        SubMesh body = m->GetSubMesh(0);
        Vec2 lo(1e9f), hi(-1e9f);  // (y, v) of the lowest and highest unclamped vertex
        for (uint32_t i = body.start; i < body.start + body.count; ++i) {
            const uint32_t v = m->indices[i];
            if (m->uvs[v].y <= 0.01f || m->uvs[v].y >= 0.99f) continue;
            if (m->positions[v].y < lo.x) lo = Vec2(m->positions[v].y, m->uvs[v].y);
            if (m->positions[v].y > hi.x) hi = Vec2(m->positions[v].y, m->uvs[v].y);
        }
        ASSERT_GT(hi.x - lo.x, 1.0f);
        int off = 0;
        for (uint32_t i = body.start; i < body.start + body.count; ++i) {
            const uint32_t v = m->indices[i];
            const float expect = lo.y + (m->positions[v].y - lo.x) * (hi.y - lo.y) / (hi.x - lo.x);
            if (std::abs(std::clamp(expect, 0.0f, 1.0f) - m->uvs[v].y) > 1e-3f) ++off;
        }
        EXPECT_EQ(off, 0);
    }
}

TEST_F(ArtTest, TheThreeLocomotivesHaveTheirOwnSilhouettes) {
    std::map<std::string, std::vector<float>> side;
    for (const char* name : {"locomotive", "locomotive_electric", "locomotive_express"})
        side[name] = Silhouette(*rr::Assets::Find<Mesh>(name));
    for (auto a = side.begin(); a != side.end(); ++a)
        for (auto b = std::next(a); b != side.end(); ++b) {
            float differ = 0;
            for (size_t k = 0; k < 32; ++k) differ += std::abs(a->second[k] - b->second[k]) / 32;
            EXPECT_GT(differ, 0.25f) << a->first << " vs " << b->first;
        }
    // The power car's roof falls in one long slope to a low nose over its last five metres...
    const std::vector<float>& express = side["locomotive_express"];
    for (size_t k = 22; k < 32; ++k) EXPECT_LE(express[k], express[k - 1] + 0.01f) << k;
    EXPECT_GT(express[21] - express[31], 1.5f);
    // ...and the electric carries its pantograph well above the diesel's roof.
    const auto highest = [](const std::vector<float>& v) { return *std::max_element(v.begin(), v.end()); };
    EXPECT_GT(highest(side["locomotive_electric"]), highest(side["locomotive"]) + 0.6f);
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

// The menu's icons, by the names the menu uses.
const char* const kMenuIcons[] = {"icon_lock",      "icon_back", "icon_settings",     "icon_store",   "icon_sound_on",
                                  "icon_sound_off", "icon_play", "icon_check",        "icon_close",   "icon_exit",
                                  "icon_speed",     "icon_grip", "icon_acceleration", "icon_quality", "icon_star",
                                  "icon_palette",   "icon_train"};

using arttest::Difference;

TEST_F(ArtTest, PicturesExistWithTheirSizes) {
    std::map<std::string, std::pair<int, int>> sizes;
    for (int i = 0; i < art::kLiveryCount; ++i) sizes["livery" + std::to_string(i)] = {128, 128};
    for (const char* ground : {"grass", "grass_autumn", "snow", "sand", "ballast"}) sizes[ground] = {128, 128};
    for (const char* icon :
         {"icon_pause", "icon_camera", "icon_brake", "icon_left", "icon_right", "icon_weather", "coin_icon"})
        sizes[icon] = {128, 128};
    sizes["speedometer"] = {256, 256};
    sizes["speedometer_needle"] = {32, 128};
    sizes["paint_night"] = sizes["paint_orange"] = {128, 128};  // in the livery layout
    for (const char* icon : kMenuIcons) sizes[icon] = {128, 128};
    for (const char* mode : {"mode_passenger", "mode_cargo", "mode_coil", "mode_oil"}) sizes[mode] = {512, 256};
    sizes["level_open"] = sizes["level_locked"] = {128, 128};
    sizes["level_rail_open"] = sizes["level_rail_locked"] = {256, 64};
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
        // ...and not transparent everywhere.
        size_t opaque = 0;
        for (size_t i = 3; i < t->pixels.size(); i += 4) opaque += t->pixels[i] == 255;
        EXPECT_GT(opaque, 0u);
    }
}

TEST_F(ArtTest, LiveriesDifferAndRunUpTheSide) {
    std::vector<std::shared_ptr<Texture>> liveries;
    for (int i = 0; i < art::kLiveryCount; ++i)
        liveries.push_back(rr::Assets::Find<Texture>("livery" + std::to_string(i)));
    for (const char* paint : {"paint_night", "paint_orange"}) liveries.push_back(rr::Assets::Find<Texture>(paint));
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

// How a colour reads: its brightest channel and how far the others fall below it.
struct Tone {
    float r, g, b;
    float value() const { return std::max({r, g, b}); }
    float spread() const { return value() - std::min({r, g, b}); }
};
// How many rows of a paint (read away from the seams) have a colour of the given kind.
int Rows(const Texture& t, const std::function<bool(const Tone&)>& kind) {
    int n = 0;
    for (int y = 0; y < t.height; ++y) {
        const Color c = t.GetPixel(t.width / 4 + 1, y);
        n += kind(Tone{c.r, c.g, c.b});
    }
    return n;
}

TEST_F(ArtTest, TheLocomotivePaintsHaveTheirColours) {
    auto isNavy = [](const Tone& t) { return t.b > t.r + 0.2f && t.b > t.g + 0.15f && t.value() < 0.55f; };
    auto isGold = [](const Tone& t) { return t.r > 0.75f && t.g > 0.55f && t.b < 0.4f && t.r > t.g; };
    auto isOrange = [](const Tone& t) { return t.r > 0.85f && t.g > 0.3f && t.g < 0.6f && t.b < 0.2f; };
    auto isWhite = [](const Tone& t) { return t.value() > 0.9f && t.spread() < 0.05f; };
    auto isGrey = [](const Tone& t) { return t.value() > 0.3f && t.value() < 0.65f && t.spread() < 0.1f; };
    // Midnight Mail: mostly deep navy, with a gold band.
    const Texture& night = *rr::Assets::Find<Texture>("paint_night");
    EXPECT_GT(Rows(night, isNavy), night.height / 2);
    EXPECT_GE(Rows(night, isGold), night.height / 10);
    // Arrow Express: mostly bright orange, with a white and a grey band.
    const Texture& orange = *rr::Assets::Find<Texture>("paint_orange");
    EXPECT_GT(Rows(orange, isOrange), orange.height / 2);
    EXPECT_GE(Rows(orange, isWhite), orange.height / 10);
    EXPECT_GE(Rows(orange, isGrey), orange.height / 20);
}

TEST_F(ArtTest, IconsAreShapesOnTransparentAndSpritesCoverThem) {
    std::vector<std::string> names = {"icon_pause",   "icon_camera", "icon_brake",  "icon_left",         "icon_right",
                                      "icon_weather", "coin_icon",   "speedometer", "speedometer_needle"};
    names.insert(names.end(), std::begin(kMenuIcons), std::end(kMenuIcons));
    for (const std::string& name : names) {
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
    // The menu tints its icons, so they are pure white wherever they are drawn, and each is its own shape.
    std::vector<std::shared_ptr<Texture>> menu;
    for (const char* name : kMenuIcons) {
        auto t = rr::Assets::Find<Texture>(name);
        int tinted = 0;
        for (size_t i = 0; i + 3 < t->pixels.size(); i += 4)
            if (t->pixels[i + 3] > 0 && (t->pixels[i] < 255 || t->pixels[i + 1] < 255 || t->pixels[i + 2] < 255))
                ++tinted;
        EXPECT_EQ(tinted, 0) << name;
        for (size_t k = 0; k < menu.size(); ++k) {
            size_t differ = 0;
            for (size_t i = 3; i < t->pixels.size(); i += 4)
                differ += std::abs(t->pixels[i] - menu[k]->pixels[i]) > 128;
            EXPECT_GT(differ, t->pixels.size() / 4 / 25) << name << " vs " << kMenuIcons[k];
        }
        menu.push_back(t);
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
    const M materials[] = {{"wagon", "livery0"},
                           {"loco_body", "livery0"},
                           {"dark_metal", nullptr},
                           {"glass", nullptr},
                           {"grass", "grass"},
                           {"ballast", "ballast"},
                           {"rail", nullptr},
                           {"sleeper", nullptr},
                           {"station", nullptr},
                           {"roof", nullptr},
                           {"tree_leaves", nullptr},
                           {"tree_trunk", nullptr},
                           {"grass_autumn", "grass_autumn"},
                           {"ground_autumn", "grass_autumn"},
                           {"snow", "snow"},
                           {"ground_snow", "snow"},
                           {"sand", "sand"},
                           {"ground_sand", "sand"},
                           {"leaves_larch", nullptr},
                           {"leaves_orange", nullptr},
                           {"leaves_red", nullptr},
                           {"leaves_yellow", nullptr},
                           {"needles_snow", nullptr},
                           {"snow_cap", nullptr},
                           {"bark", nullptr},
                           {"cactus", nullptr},
                           {"shrub_dry", nullptr},
                           {"sandstone", nullptr},
                           {"coin", nullptr},
                           {"signal_red", nullptr},
                           {"signal_green", nullptr},
                           {"buffer", nullptr},
                           {"coil_steel", nullptr},
                           {"arrow", nullptr},
                           {"loco_red", "livery0"},
                           {"loco_blue", "livery1"},
                           {"loco_green", "livery2"},
                           {"loco_yellow", "livery3"},
                           {"loco_night", "paint_night"},
                           {"loco_orange", "paint_orange"}};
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
    EXPECT_GE(colours.size(), 24u);  // plain materials are told apart by colour
    // The signal lamps glow.
    EXPECT_GT(Material::Get("signal_red")->emission.r, 0.5f);
    EXPECT_GT(Material::Get("signal_green")->emission.g, 0.5f);
}
}  // namespace
