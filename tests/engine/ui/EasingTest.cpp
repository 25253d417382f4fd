/*
 * Checks the easing functions by value, without a canvas or a running engine. A table compares
 * Evaluate with precomputed points, then a loop over the enum tests what the curves share: fixed
 * ends, clamped time and a name that parses back. The last two tests cover Interpolate between
 * arbitrary end values and the spellings FromName accepts.
 */
#include <gtest/gtest.h>

#include "engine/ui/Easing.h"

using namespace Engine;

namespace {

// One table row: Evaluate(type, t) must come within 2e-5 of expected.
struct EaseCase {
    EaseType type;
    float t;
    float expected;
};

// Values of the standard curves at known points (b = 0, c = 1, d = 1).
TEST(Easing, KnownValues) {
    // An out curve mirrors its in curve, out(t) = 1 - in(1 - t), so at 0.5 the pairs add up to 1,
    // as with 0.25 and 0.75 for Quad. The Expo rows at 0 and 1 matter because the bare power gives
    // 2^-10, about 0.001, at the start, which is outside the tolerance.
    const EaseCase cases[] = {
        {EaseType::Linear, 0.3f, 0.3f},
        {EaseType::EaseInQuad, 0.5f, 0.25f},
        {EaseType::EaseOutQuad, 0.5f, 0.75f},
        {EaseType::EaseInOutQuad, 0.25f, 0.125f},
        {EaseType::EaseInOutQuad, 0.75f, 0.875f},
        {EaseType::EaseInCubic, 0.5f, 0.125f},
        {EaseType::EaseOutCubic, 0.5f, 0.875f},
        {EaseType::EaseInOutCubic, 0.5f, 0.5f},
        {EaseType::EaseInQuart, 0.5f, 0.0625f},
        {EaseType::EaseOutQuart, 0.5f, 0.9375f},
        {EaseType::EaseInQuint, 0.5f, 0.03125f},
        {EaseType::EaseOutQuint, 0.5f, 0.96875f},
        {EaseType::EaseInSine, 0.5f, 0.29289322f},
        {EaseType::EaseOutSine, 0.5f, 0.70710678f},
        {EaseType::EaseInOutSine, 0.25f, 0.14644661f},
        {EaseType::EaseInExpo, 0.5f, 0.03125f},
        {EaseType::EaseOutExpo, 0.5f, 0.96875f},
        {EaseType::EaseInExpo, 0.0f, 0.0f},
        {EaseType::EaseOutExpo, 1.0f, 1.0f},
        {EaseType::EaseInCirc, 0.5f, 0.13397460f},
        {EaseType::EaseOutCirc, 0.5f, 0.86602540f},
        // Back with overshoot s = 1.70158: t^2 ((s + 1) t - s).
        {EaseType::EaseInBack, 0.5f, -0.0876975f},
        {EaseType::EaseInBack, 0.25f, -0.06413656f},
        {EaseType::EaseInBack, 0.8f, 0.29419776f},
        {EaseType::EaseOutBack, 0.5f, 1.0876975f},
        {EaseType::EaseInOutBack, 0.25f, -0.09968184f},
        {EaseType::EaseOutBounce, 0.5f, 0.765625f},
        {EaseType::EaseInBounce, 0.5f, 0.234375f},
        {EaseType::EaseOutBounce, 0.2f, 0.3025f},
        {EaseType::EaseInOutBounce, 0.5f, 0.5f},
        {EaseType::EaseOutElastic, 0.5f, 1.015625f},
        {EaseType::EaseInElastic, 0.5f, -0.015625f},
    };
    // The streamed name and time identify the failing row, since the rows share one assertion.
    for (const EaseCase& c : cases)
        EXPECT_NEAR(Easing::Evaluate(c.type, c.t), c.expected, 2e-5f)
            << Easing::Name(c.type) << " at " << c.t;
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Relies on the enum running from 0 without gaps up to EaseInOutBounce; a curve numbered after
    // it would not be visited.
    for (int i = 0; i <= static_cast<int>(EaseType::EaseInOutBounce); ++i) {
        auto type = static_cast<EaseType>(i);
        EXPECT_NEAR(Easing::Evaluate(type, 0.0f), 0.0f, 1e-5f) << Easing::Name(type);
        EXPECT_NEAR(Easing::Evaluate(type, 1.0f), 1.0f, 1e-5f) << Easing::Name(type);
        // Outside [0, 1] the time is clamped.
        EXPECT_NEAR(Easing::Evaluate(type, -1.0f), 0.0f, 1e-5f) << Easing::Name(type);
        EXPECT_NEAR(Easing::Evaluate(type, 2.0f), 1.0f, 1e-5f) << Easing::Name(type);
        // Two curves sharing a name would fail here, because FromName could return just one of
        // them.
        EXPECT_EQ(Easing::FromName(Easing::Name(type)), type);
    }
}

// At t = 0.3 the curve gives 0.09 * (2.70158 * 0.3 - 1.70158), about -0.08, so a fade from 1 to 0
// stands near 1.08.
TEST(Easing, InBackDipsBelowTheStartBeforeRising) {
    // Used for volume fades: from 1 to 0, the value first rises above 1.
    EXPECT_GT(Easing::Interpolate(EaseType::EaseInBack, 1.0f, 0.0f, 0.3f), 1.0f);
    EXPECT_FLOAT_EQ(Easing::Interpolate(EaseType::EaseInBack, 1.0f, 0.0f, 1.0f), 0.0f);
}

// The "ease" prefix may start with either case or be left out. An unknown or empty name gives
// nullopt rather than a default curve, so the caller has to choose the fallback.
TEST(Easing, NamesInTheUsualSpellings) {
    EXPECT_EQ(Easing::FromName("easeInBack"), EaseType::EaseInBack);
    EXPECT_EQ(Easing::FromName("EaseOutQuad"), EaseType::EaseOutQuad);
    EXPECT_EQ(Easing::FromName("inOutSine"), EaseType::EaseInOutSine);
    EXPECT_EQ(Easing::FromName("Linear"), EaseType::Linear);
    EXPECT_EQ(Easing::FromName("wobbly"), std::nullopt);
    EXPECT_EQ(Easing::FromName(""), std::nullopt);
}

}  // namespace
