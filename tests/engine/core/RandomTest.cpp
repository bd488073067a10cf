// The seedable random source: reproducible sequences and the range contracts.

#include <gtest/gtest.h>

#include <array>
#include <set>

#include "engine/core/Random.h"

namespace {

using engine::Random;

TEST(RandomTest, SameSeedSameSequenceAndReseedingRestartsIt) {
    Random a(7), b(7), c(8);
    std::vector<std::uint64_t> first;
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const std::uint64_t x = a.NextU64();
        first.push_back(x);
        EXPECT_EQ(x, b.NextU64());
        // The |= operator does not short-circuit, so c draws once per round and stays in step; one
        // difference in 100 draws is enough.
        differs |= x != c.NextU64();
    }
    EXPECT_TRUE(differs);
    a.Seed(7);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.NextU64(), first[static_cast<std::size_t>(i)]);
}

TEST(RandomTest, IntegerRangeExcludesItsUpperBoundAndCoversEveryValueEvenly) {
    Random r(1);
    std::array<int, 10> counts{};
    for (int i = 0; i < 20000; ++i) {
        const int v = r.Range(-3, 7);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 7);
        ++counts[static_cast<std::size_t>(v + 3)];
    }
    // 20000 draws over 10 values give about 2000 each. The margin of 300 is roughly seven standard
    // deviations (about 42 each), and the fixed seed repeats the same counts on each run.
    for (int n : counts) {
        EXPECT_GT(n, 1700);
        EXPECT_LT(n, 2300);
    }
}

TEST(RandomTest, EmptyAndExtremeRanges) {
    Random r(2);
    EXPECT_EQ(r.Range(5, 5), 5);
    // An empty integer range yields its first argument, even when the second is lower.
    EXPECT_EQ(r.Range(5, 2), 5);
    EXPECT_EQ(r.RangeInclusive(4, 4), 4);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        // The range holds 2^32 values, one more than an unsigned 32-bit count can express.
        const int v = r.RangeInclusive(INT32_MIN, INT32_MAX);
        seen.insert(v < 0 ? -1 : 1);
    }
    EXPECT_EQ(seen.size(), 2u) << "the full int range yields both signs";
    for (int i = 0; i < 200; ++i) {
        const int v = r.RangeInclusive(0, 1);
        ASSERT_TRUE(v == 0 || v == 1);
    }
}

TEST(RandomTest, RealRangesStayInsideTheirInclusiveBounds) {
    Random r(3);
    // Both start outside the range, on the far side, so the first draw replaces them.
    float lo = 2, hi = 0;
    for (int i = 0; i < 5000; ++i) {
        const float v = r.Range(0.95f, 1.05f);
        ASSERT_GE(v, 0.95f);
        ASSERT_LE(v, 1.05f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // Each limit lies 0.001 from an end of a range 0.1 wide, so about 1% of the 5000 draws, some
    // 50, should pass it.
    EXPECT_LT(lo, 0.951f);
    EXPECT_GT(hi, 1.049f);
    EXPECT_EQ(r.Range(3.0f, 3.0f), 3.0f);
    const float swapped = r.Range(30.0f, 1.0f);
    EXPECT_GE(swapped, 1.0f);
    EXPECT_LE(swapped, 30.0f);
    EXPECT_FALSE(r.Chance(0));
    EXPECT_TRUE(r.Chance(1));
}

}  // namespace
