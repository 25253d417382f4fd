/*
 * Checks two random generators: SeededRandom, whose instances each carry their own sequence, and
 * EngineRandom, whose static calls share one state set by InitState. Sequences are compared with
 * fixed numbers or between equally seeded runs, and ranges are checked over many draws. The seeds
 * are fixed, so a result repeats from run to run; the EngineRandom tests seed first because the
 * state is shared.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/EngineRandom.h"
#include "engine/core/SeededRandom.h"

using Engine::EngineRandom;
using Engine::SeededRandom;

// Reference draws of the managed runtime's seeded generator.
TEST(SeededRandomTest, MatchesReferenceSequence) {
    // The other tests compare the generator only with itself, so a changed algorithm that stays
    // consistent would be caught here alone.
    SeededRandom r(0);
    EXPECT_EQ(r.Next(), 1559595546);
    EXPECT_EQ(r.Next(), 1755192844);
}

TEST(SeededRandomTest, SameSeedSameDraws) {
    for (int32_t seed : {0, 1, -1, 500, 250, std::numeric_limits<int32_t>::max(),
                         std::numeric_limits<int32_t>::min()}) {
        SeededRandom a(seed), b(seed);
        for (int i = 0; i < 200; ++i) {
            // Mixing the two kinds of draw shows that each advances both instances alike.
            ASSERT_EQ(a.Next(0, 4), b.Next(0, 4)) << "seed " << seed;
            ASSERT_EQ(a.NextDouble(), b.NextDouble()) << "seed " << seed;
        }
    }
}

TEST(SeededRandomTest, MostNegativeSeedBehavesLikeMaxSeed) {
    // The magnitude of this seed, 2147483648, does not fit in int32_t, so plain negation cannot
    // work; it is expected to act as 2147483647.
    SeededRandom a(std::numeric_limits<int32_t>::min());
    SeededRandom b(std::numeric_limits<int32_t>::max());
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(a.Next(), b.Next());
}

TEST(SeededRandomTest, NegativeSeedEqualsItsAbsoluteValue) {
    SeededRandom a(-12345), b(12345);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(a.Next(), b.Next());
}

TEST(SeededRandomTest, RangesStayInBounds) {
    SeededRandom r(42);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 10000; ++i) {
        // The upper end is excluded, so the seven values -3 to 3 are possible, and both outer ones
        // must turn up.
        int v = r.Next(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        sawMin |= v == -3;
        sawMaxMinusOne |= v == 3;
        int w = r.Next(10);
        ASSERT_GE(w, 0);
        ASSERT_LT(w, 10);
        double d = r.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
    EXPECT_TRUE(sawMin);
    EXPECT_TRUE(sawMaxMinusOne);
    // An empty range gives its lower end instead of failing.
    EXPECT_EQ(r.Next(5, 5), 5);
    EXPECT_EQ(r.Next(0), 0);
}

TEST(SeededRandomTest, LargeRangeUsesBothHalves) {
    SeededRandom r(7);
    bool neg = false, pos = false;
    for (int i = 0; i < 1000; ++i) {
        // The width of this range, 4294967295, overflows int32_t, so a signed 32-bit subtraction
        // would go wrong here.
        int v = r.Next(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        neg |= v < 0;
        pos |= v > 0;
    }
    EXPECT_TRUE(neg);
    EXPECT_TRUE(pos);
}

TEST(EngineRandomTest, IntRangeExcludesUpperEnd) {
    EngineRandom::InitState(1);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 5000; ++i) {
        int v = EngineRandom::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawLow |= v == 0;
        sawHigh |= v == 2;
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(EngineRandom::Range(5, 5), 5);
}

TEST(EngineRandomTest, FloatRangeIncludesBothEnds) {
    EngineRandom::InitState(2);
    for (int i = 0; i < 5000; ++i) {
        // Unlike the integer overload, the float one may return its upper end, hence the check
        // with LE.
        float v = EngineRandom::Range(1.5f, 2.5f);
        ASSERT_GE(v, 1.5f);
        ASSERT_LE(v, 2.5f);
    }
    EXPECT_EQ(EngineRandom::Range(3.0f, 3.0f), 3.0f);
}

TEST(EngineRandomTest, SeedingIsReproducible) {
    EngineRandom::InitState(99);
    float a = EngineRandom::Range(0.0f, 1.0f);
    int b = EngineRandom::Range(0, 1000);
    // Seeding again rewinds the state; the draws must then be repeated in the same order, float
    // before int.
    EngineRandom::InitState(99);
    EXPECT_EQ(EngineRandom::Range(0.0f, 1.0f), a);
    EXPECT_EQ(EngineRandom::Range(0, 1000), b);
}
