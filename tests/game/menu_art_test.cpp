// The showroom's art: the display stand and the engine shed round the train on show, the mode
// pictures and the level buttons' faces, each with the measures and looks the menu relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/assets.h"
#include "engine/carried_state_guard.h"
#include "engine/render/mesh.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "game/art/menu_stage.h"
#include "picture_difference.h"

namespace {
class MenuArtTest : public ::testing::Test {
protected:
    rrtest::CarriedStateGuard carried;  // a fresh start for every test
};

using arttest::Difference;

// True when the segment from a to b passes through a triangle of the mesh.
bool Blocked(const Mesh& m, Vec3 a, Vec3 b) {
    const Vec3 d = b - a;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vec3 &p0 = m.positions[m.indices[t]], &p1 = m.positions[m.indices[t + 1]],
                   &p2 = m.positions[m.indices[t + 2]];
        const Vec3 e1 = p1 - p0, e2 = p2 - p0, h = glm::cross(d, e2);
        const float det = glm::dot(e1, h);
        if (std::abs(det) < 1e-9f) continue;
        const Vec3 s = a - p0;
        const float u = glm::dot(s, h) / det;
        const Vec3 q = glm::cross(s, e1);
        const float v = glm::dot(d, q) / det, f = glm::dot(e2, q) / det;
        if (u >= 0 && v >= 0 && u + v <= 1 && f >= 0 && f <= 1) return true;
    }
    return false;
}

TEST_F(MenuArtTest, TheShowroomTrainStandsOnTheStandInsideTheOpenHall) {
    auto stand = rr::Assets::Find<Mesh>("display_stand"), hall = rr::Assets::Find<Mesh>("depot_hall");
    ASSERT_TRUE(stand && hall);
    // The stand's rails run on the gauge at its rail height under a locomotive and the wagon
    // coupled behind it, whichever locomotive is on show.
    const SubMesh rails = stand->GetSubMesh(1);
    float top = -1e9f, from = 1e9f, to = -1e9f;
    for (uint32_t i = rails.start; i < rails.start + rails.count; ++i) {
        const Vec3& p = stand->positions[stand->indices[i]];
        EXPECT_NEAR(std::abs(p.x), 1.435f / 2, 0.07f);
        top = std::max(top, p.y), from = std::min(from, p.z), to = std::max(to, p.z);
    }
    EXPECT_NEAR(top, art::kStandRailTop, 1e-4f);
    auto wagon = rr::Assets::Find<Mesh>("coach");
    EXPECT_LE(from, art::kStandWagonZ + wagon->boundsMin.z);
    for (const char* name : {"locomotive", "locomotive_electric", "locomotive_express"}) {
        auto loco = rr::Assets::Find<Mesh>(name);
        EXPECT_GE(to, art::kStandLocoZ + loco->boundsMax.z) << name;
        const float gap = art::kStandLocoZ + loco->boundsMin.z - (art::kStandWagonZ + wagon->boundsMax.z);
        EXPECT_GT(gap, 0.2f) << name;  // as close as the level trains couple
        EXPECT_LT(gap, 0.8f) << name;
    }
    // The trim round the top of the plinth is lighter than its foot.
    ASSERT_EQ(stand->colors.size(), stand->positions.size());
    float foot = 0, trim = 0;
    int feet = 0, trims = 0;
    for (size_t i = 0; i < stand->positions.size(); ++i) {
        const Vec3& p = stand->positions[i];
        const float tone = stand->colors[i].r + stand->colors[i].g + stand->colors[i].b;
        if (p.y < 0.01f) foot += tone, ++feet;
        if (p.y > 0.5f && p.y < 0.63f && std::abs(p.x) > art::kStandHalfWidth - 0.1f) trim += tone, ++trims;
    }
    ASSERT_GT(feet * trims, 0);
    EXPECT_GT(trim / float(trims), foot / float(feet) + 0.3f);

    // The hall stands round the stand with room to walk, open along its front so a camera outside
    // sees the train, closed behind, at the ends and overhead.
    EXPECT_LT(art::kHallFront, -art::kStandHalfWidth - 3.0f);
    EXPECT_GT(art::kHallBack, art::kStandHalfWidth + 3.0f);
    EXPECT_GT(art::kHallHalfLength, art::kStandHalfLength + 3.0f);
    for (float z : {-14.0f, -7.0f, 0.0f, 7.0f, 14.0f}) {
        SCOPED_TRACE(z);
        EXPECT_FALSE(Blocked(*hall, Vec3(art::kHallFront - 6, 3, z), Vec3(-art::kStandHalfWidth, 3, z)));
        EXPECT_TRUE(Blocked(*hall, Vec3(0, 4, z), Vec3(art::kHallBack + 2, 4, z)));
        EXPECT_TRUE(Blocked(*hall, Vec3(0, 4, z), Vec3(0, art::kHallRidge + 4, z)));
    }
    for (float end : {-1.0f, 1.0f})
        EXPECT_TRUE(Blocked(*hall, Vec3(0, 4, 0), Vec3(0, 4, end * (art::kHallHalfLength + 2))));
    // Nothing of the hall stands on the stand.
    int onStand = 0;
    for (const Vec3& p : hall->positions)
        if (p.y < 5.0f && std::abs(p.x) < art::kStandHalfWidth && std::abs(p.z) < art::kStandHalfLength) ++onStand;
    EXPECT_EQ(onStand, 0);
}

TEST_F(MenuArtTest, ModePicturesShowTheirWagonInColourOnTransparent) {
    std::vector<std::shared_ptr<Texture>> pictures;
    for (const char* name : {"mode_passenger", "mode_cargo", "mode_coil", "mode_oil"}) {
        SCOPED_TRACE(name);
        auto t = rr::Assets::Find<Texture>(name);
        ASSERT_TRUE(t);
        // The wagon fills the middle; the ground round it is clear.
        for (int y = t->height / 2 - 8; y <= t->height / 2 + 8; y += 4)
            for (int x = t->width / 2 - 8; x <= t->width / 2 + 8; x += 4) EXPECT_EQ(t->GetPixel(x, y).a, 1.0f);
        for (int x : {0, t->width - 1})
            for (int y : {0, t->height - 1}) EXPECT_EQ(t->GetPixel(x, y).a, 0.0f);
        for (int x = 0; x < t->width; x += 16) EXPECT_EQ(t->GetPixel(x, t->height - 1).a, 0.0f);
        // Full colour, not a tintable white: plenty of clearly coloured texels.
        size_t coloured = 0;
        for (int y = 0; y < t->height; ++y)
            for (int x = 0; x < t->width; ++x) {
                const Color c = t->GetPixel(x, y);
                coloured += c.a == 1.0f && std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 0.3f;
            }
        EXPECT_GT(coloured, size_t(t->width * t->height) / 50);
        // A rail runs under the wagon nearly the width of the picture.
        int railRow = -1;
        for (int y = 0; y < t->height / 2 && railRow < 0; ++y) {
            int across = 0;
            for (int x = 0; x < t->width; ++x) across += t->GetPixel(x, y).a == 1.0f;
            if (across > t->width * 9 / 10) railRow = y;
        }
        EXPECT_GE(railRow, 0);
        for (auto& other : pictures) EXPECT_GT(Difference(*t, *other), 0.1);
        EXPECT_EQ(Sprite::Get(name)->texture, t);
        pictures.push_back(t);
    }
}

TEST_F(MenuArtTest, LevelTilesStretchAsNineSlicesAndTheRailsComeInTwoColours) {
    struct TileCase {
        const char* name;
        bool grey;
    };
    for (const TileCase& c : {TileCase{"level_open", false}, TileCase{"level_locked", true}}) {
        SCOPED_TRACE(c.name);
        auto t = rr::Assets::Find<Texture>(c.name);
        ASSERT_TRUE(t);
        EXPECT_EQ(Sprite::Get(c.name)->texture, t);
        const int n = t->width, border = 40, mid = n / 2;
        // Rounded: the corners are clear, the edges' middles are not.
        EXPECT_EQ(t->GetPixel(0, 0).a, 0.0f);
        EXPECT_EQ(t->GetPixel(n - 1, n - 1).a, 0.0f);
        EXPECT_EQ(t->GetPixel(mid, 3).a, 1.0f);
        EXPECT_EQ(t->GetPixel(mid, n - 4).a, 1.0f);
        // Whatever a nine-slice stretches is plain: every row the same across the middle columns,
        // every column the same up the middle rows.
        for (int y = 0; y < n; y += 3)
            for (int x = border; x < n - border; x += 5)
                EXPECT_EQ(t->GetPixel(x, y), t->GetPixel(mid, y)) << x << "," << y;
        for (int x = 0; x < n; x += 3)
            for (int y = border; y < n - border; y += 5)
                EXPECT_EQ(t->GetPixel(x, y), t->GetPixel(x, mid)) << x << "," << y;
        // A lighter top and a darker lip at the bottom.
        auto luma = [](const Color& k) { return k.r + k.g + k.b; };
        const Color face = t->GetPixel(mid, mid);
        EXPECT_GT(luma(t->GetPixel(mid, n - border / 2)), luma(face) + 0.15f);
        EXPECT_LT(luma(t->GetPixel(mid, 4)), luma(face) - 0.15f);
        const float spread = std::max({face.r, face.g, face.b}) - std::min({face.r, face.g, face.b});
        if (c.grey) {
            EXPECT_LT(spread, 0.08f);
        } else {
            EXPECT_GT(face.g, face.r + 0.3f);  // blue-green
            EXPECT_GT(face.b, face.r + 0.3f);
        }
    }
    // The strips: track in colour for an open level, in greys for a locked one.
    for (const TileCase& c : {TileCase{"level_rail_open", false}, TileCase{"level_rail_locked", true}}) {
        SCOPED_TRACE(c.name);
        auto t = rr::Assets::Find<Texture>(c.name);
        ASSERT_TRUE(t);
        float most = 0;
        size_t drawn = 0;
        for (int y = 0; y < t->height; ++y)
            for (int x = 0; x < t->width; ++x) {
                const Color k = t->GetPixel(x, y);
                if (k.a < 1.0f) continue;
                ++drawn;
                most = std::max(most, std::max({k.r, k.g, k.b}) - std::min({k.r, k.g, k.b}));
            }
        EXPECT_GT(drawn, size_t(t->width * t->height) / 5);
        EXPECT_EQ(t->GetPixel(0, t->height / 2).a, 0.0f);
        if (c.grey) {
            EXPECT_LT(most, 0.06f);
        } else {
            EXPECT_GT(most, 0.3f);
        }
    }
}

}  // namespace
