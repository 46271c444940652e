// The countryside's models and grounds: every piece of a tree, a rock or a hill rests on the ground
// or on another piece, the snow lies on top of what it covers, and the four grounds tile without
// a seam and each has the colour of its season.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/carried_state_guard.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "picture_difference.h"

namespace {
class SceneryArtTest : public ::testing::Test {
protected:
    rrtest::CarriedStateGuard carried;
};

// Everything that stands on the ground beside or far from the line.
const char* const kStanding[] = {"tree", "tree_round", "tree_snow", "tree_bare", "cactus", "shrub",      "rock",
                                 "hill", "dune",       "mesa",      "peak",      "signal", "buffer_stop"};

struct Box {
    Vec3 min{1e9f}, max{-1e9f};
    bool Touches(const Box& o, float slack) const {
        for (int k = 0; k < 3; ++k)
            if (min[k] > o.max[k] + slack || o.min[k] > max[k] + slack) return false;
        return true;
    }
};

// The model's pieces: triangles joined through shared corners (positions within a millimetre),
// each piece as its bounding box.
std::vector<Box> Pieces(const Mesh& m) {
    std::map<std::tuple<long, long, long>, int> corner;
    std::vector<int> parent;
    auto find = [&](int i) {
        while (parent[size_t(i)] != i) i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        return i;
    };
    std::vector<int> id(m.positions.size());
    for (size_t v = 0; v < m.positions.size(); ++v) {
        const Vec3& p = m.positions[v];
        auto key = std::make_tuple(std::lround(p.x * 1000), std::lround(p.y * 1000), std::lround(p.z * 1000));
        auto [it, fresh] = corner.emplace(key, static_cast<int>(parent.size()));
        if (fresh) parent.push_back(it->second);
        id[v] = it->second;
    }
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
        for (int k = 1; k < 3; ++k) {
            int a = find(id[m.indices[i]]), b = find(id[m.indices[i + size_t(k)]]);
            if (a != b) parent[size_t(b)] = a;
        }
    std::map<int, Box> boxes;
    for (size_t v = 0; v < m.positions.size(); ++v) {
        Box& b = boxes[find(id[v])];
        b.min = glm::min(b.min, m.positions[v]);
        b.max = glm::max(b.max, m.positions[v]);
    }
    std::vector<Box> out;
    for (auto& [root, box] : boxes) out.push_back(box);
    return out;
}

TEST_F(SceneryArtTest, EveryPieceRestsOnTheGroundOrOnAnotherPiece) {
    for (const char* name : kStanding) {
        SCOPED_TRACE(name);
        auto mesh = rr::Assets::Find<Mesh>(name);
        ASSERT_TRUE(mesh);
        std::vector<Box> pieces = Pieces(*mesh);
        ASSERT_FALSE(pieces.empty());
        // Held up: a piece reaching down to the ground, or touching one that is held up.
        std::vector<bool> held(pieces.size());
        for (size_t i = 0; i < pieces.size(); ++i) held[i] = pieces[i].min.y <= 0.02f;
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t i = 0; i < pieces.size(); ++i)
                for (size_t j = 0; j < pieces.size() && !held[i]; ++j)
                    if (held[j] && pieces[i].Touches(pieces[j], 0.01f)) held[i] = grew = true;
        }
        int floating = 0;
        for (size_t i = 0; i < pieces.size(); ++i)
            if (!held[i]) {
                ++floating;
                ADD_FAILURE() << "a piece floats at y " << pieces[i].min.y << " to " << pieces[i].max.y;
            }
        EXPECT_EQ(floating, 0);
    }
}

// Mean height of the corners of one slot of a model.
float MeanHeight(const Mesh& m, int slot) {
    const SubMesh r = m.GetSubMesh(slot);
    float sum = 0;
    for (uint32_t i = r.start; i < r.start + r.count; ++i) sum += m.positions[m.indices[i]].y;
    return r.count ? sum / static_cast<float>(r.count) : 0;
}

float Highest(const Mesh& m, int slot) {
    const SubMesh r = m.GetSubMesh(slot);
    float top = -1e9f;
    for (uint32_t i = r.start; i < r.start + r.count; ++i) top = std::max(top, m.positions[m.indices[i]].y);
    return top;
}

TEST_F(SceneryArtTest, SnowLiesOnTopOfWhatItCovers) {
    struct Snowy {
        const char* name;
        int snow, under;  // the snow's slot, the slot it covers
    };
    for (const Snowy& s : {Snowy{"tree_snow", 2, 1}, Snowy{"peak", 1, 0}}) {
        SCOPED_TRACE(s.name);
        auto m = rr::Assets::Find<Mesh>(s.name);
        ASSERT_TRUE(m);
        EXPECT_GT(Highest(*m, s.snow), Highest(*m, s.under)) << "the top is not white";
        EXPECT_GT(MeanHeight(*m, s.snow), MeanHeight(*m, s.under) + 0.3f);
        // ...and leaves plenty of the dark beneath showing.
        EXPECT_GT(m->GetSubMesh(s.under).count, m->GetSubMesh(s.snow).count / 3);
    }
}

struct Rgb {
    float r = 0, g = 0, b = 0;
};
// Mean colour of a picture.
Rgb MeanColour(const Texture& t) {
    Rgb sum;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            const Color c = t.GetPixel(x, y);
            sum.r += c.r;
            sum.g += c.g;
            sum.b += c.b;
        }
    const float n = static_cast<float>(t.width * t.height);
    return Rgb{sum.r / n, sum.g / n, sum.b / n};
}

// Mean colour step between two columns (or rows) of a picture.
float Step(const Texture& t, int a, int b, bool columns) {
    float sum = 0;
    const int n = columns ? t.height : t.width;
    for (int k = 0; k < n; ++k) {
        const Color p = columns ? t.GetPixel(a, k) : t.GetPixel(k, a);
        const Color q = columns ? t.GetPixel(b, k) : t.GetPixel(k, b);
        sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
    }
    return sum / static_cast<float>(n);
}

TEST_F(SceneryArtTest, TheGroundsTileWithoutASeamAndHaveTheColoursOfTheirSeasons) {
    struct Ground {
        const char* name;
        bool (*reads)(const Rgb&);
    };
    const Ground grounds[] = {
        {"grass", [](const Rgb& c) { return c.g > c.r + 0.1f && c.g > c.b + 0.2f; }},
        // Dry and brown: red above green above blue, duller and darker than sand.
        {"grass_autumn", [](const Rgb& c) { return c.r > c.g && c.g > c.b + 0.1f && c.r < 0.7f; }},
        {"snow",
         [](const Rgb& c) {
             return std::min({c.r, c.g, c.b}) > 0.8f && c.b >= c.r;
         }},
        {"sand", [](const Rgb& c) { return c.r > c.g && c.g > c.b + 0.1f && c.r > 0.75f; }},
    };
    std::vector<std::shared_ptr<Texture>> pictures;
    for (const Ground& g : grounds) {
        SCOPED_TRACE(g.name);
        auto t = rr::Assets::Find<Texture>(g.name);
        ASSERT_TRUE(t);
        const Rgb mean = MeanColour(*t);
        EXPECT_TRUE(g.reads(mean)) << mean.r << " " << mean.g << " " << mean.b;
        // Across the wrap the picture changes no more than between any two neighbouring columns.
        const int n = t->width;
        for (bool columns : {true, false}) {
            float inside = 0;
            for (int k = 0; k + 1 < n; ++k) inside += Step(*t, k, k + 1, columns);
            inside /= static_cast<float>(n - 1);
            EXPECT_LT(Step(*t, n - 1, 0, columns), inside * 1.6f + 1e-3f) << (columns ? "left-right" : "top-bottom");
        }
        EXPECT_EQ(t->wrapMode, WrapMode::Repeat);
        pictures.push_back(t);
    }
    for (size_t a = 0; a < pictures.size(); ++a)
        for (size_t b = a + 1; b < pictures.size(); ++b)
            EXPECT_GT(arttest::Difference(*pictures[a], *pictures[b]), 0.5)
                << grounds[a].name << " vs " << grounds[b].name;
}
}  // namespace
