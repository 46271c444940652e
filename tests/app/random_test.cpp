// The game's random source: a seed gives the same sequence every time, and ranges hold.
#include "engine/core/random.h"

#include <gtest/gtest.h>

namespace {
// Draws from the program's one shared random generator and checks repeatability and bounds. Draw
// reseeds before it collects, so each sequence starts afresh whatever was drawn earlier.
std::vector<uint64_t> Draw(uint64_t seed, int n) {
    rr::Random::SetSeed(seed);
    std::vector<uint64_t> v;
    for (int i = 0; i < n; ++i) v.push_back(rr::Random::Next());
    return v;
}

TEST(RandomTest, SeedRepeatsTheSequence) {
    EXPECT_EQ(Draw(42, 50), Draw(42, 50));
    EXPECT_NE(Draw(42, 50), Draw(43, 50));
    EXPECT_NE(Draw(0, 50), Draw(1, 50));
}

TEST(RandomTest, RangesStayInsideTheirBounds) {
    rr::Random::SetSeed(7);
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 5000; ++i) {
        double u = rr::Random::Value01();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        float f = rr::Random::Range(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LT(f, 3.0f);
        int k = rr::Random::Range(10, 15);
        ASSERT_GE(k, 10);
        ASSERT_LT(k, 15);
        ++seen[static_cast<size_t>(k - 10)];
    }
    // 5000 draws over five values average 1000 each, so 800 leaves room for chance; the fixed seed
    // keeps the result repeatable.
    for (int c : seen) EXPECT_GT(c, 800);  // every value turns up, roughly evenly
    // An empty or reversed range gives its first argument.
    EXPECT_EQ(rr::Random::Range(4, 4), 4);
    EXPECT_EQ(rr::Random::Range(5, 1), 5);
    EXPECT_EQ(rr::Random::Range(1.5f, 1.5f), 1.5f);
}
}  // namespace
