/*
 * Maps progress from 0 to 1 through a chosen curve, and converts curve types to and from names.
 * Evaluate clamps its input and then computes the curve directly or through the elastic and bounce
 * helpers, which rely on that clamp. Most in-out curves double t and join two half-height pieces
 * at the middle. One table serves both name lookups, and FromName compares simplified spellings.
 */
#include "engine/ui/Easing.h"

#include <cctype>
#include <cmath>
#include <string>

#include "engine/core/Math.h"

namespace Engine {

namespace {

constexpr float Pi = Mathf::PI;

// Four parabolas that meet at height 1. As k is 2.75 squared, the first reaches 1 at t = 1/2.75.
// Each later piece is centred on its own span and raised: the second bottoms out at 0.75, and its
// ends, 0.5/2.75 from the centre, add 0.25 to get back to 1.
float OutBounce(float t) {
    constexpr float k = 7.5625f;
    if (t < 1.0f / 2.75f) return k * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    // The last piece ends at t = 1, 0.125/2.75 from its centre, which adds 0.015625 to reach 1.
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

// The out curve turned half a turn about its centre, so the small bounces come first.
float InBounce(float t) {
    return 1.0f - OutBounce(1.0f - t);
}

// A sine wave of period p under an exponential envelope; results can leave the range 0 to 1. The
// ends are returned exactly because the envelope never reaches zero: the out formula at t = 1
// would be off by about 0.0005.
float Elastic(float t, bool in) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    constexpr float p = 0.3f;
    // A quarter-period shift, so the out curve's sine is -1 at t = 0 and the formula starts at -1
    // + 1 = 0.
    constexpr float s = p / 4.0f;
    if (in) {
        t -= 1.0f;
        return -(std::exp2(10.0f * t) * std::sin((t - s) * (2.0f * Pi) / p));
    }
    return std::exp2(-10.0f * t) * std::sin((t - s) * (2.0f * Pi) / p) + 1.0f;
}

float InOutElastic(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    constexpr float p = 0.3f * 1.5f;
    constexpr float s = p / 4.0f;
    // Remaps t to -1..1 with the join at 0, where the sine is -1 and both formulas give 0.5.
    t = t * 2.0f - 1.0f;
    if (t < 0.0f) return -0.5f * std::exp2(10.0f * t) * std::sin((t - s) * (2.0f * Pi) / p);
    return std::exp2(-10.0f * t) * std::sin((t - s) * (2.0f * Pi) / p) * 0.5f + 1.0f;
}

struct Named {
    EaseType type;
    const char* name;
};

// Name returns these spellings as written. A new curve type needs a row here as well as a case in
// Evaluate.
constexpr Named Names[] = {
    {EaseType::Linear, "linear"},
    {EaseType::EaseInQuad, "easeInQuad"},
    {EaseType::EaseOutQuad, "easeOutQuad"},
    {EaseType::EaseInOutQuad, "easeInOutQuad"},
    {EaseType::EaseInCubic, "easeInCubic"},
    {EaseType::EaseOutCubic, "easeOutCubic"},
    {EaseType::EaseInOutCubic, "easeInOutCubic"},
    {EaseType::EaseInQuart, "easeInQuart"},
    {EaseType::EaseOutQuart, "easeOutQuart"},
    {EaseType::EaseInOutQuart, "easeInOutQuart"},
    {EaseType::EaseInQuint, "easeInQuint"},
    {EaseType::EaseOutQuint, "easeOutQuint"},
    {EaseType::EaseInOutQuint, "easeInOutQuint"},
    {EaseType::EaseInSine, "easeInSine"},
    {EaseType::EaseOutSine, "easeOutSine"},
    {EaseType::EaseInOutSine, "easeInOutSine"},
    {EaseType::EaseInExpo, "easeInExpo"},
    {EaseType::EaseOutExpo, "easeOutExpo"},
    {EaseType::EaseInOutExpo, "easeInOutExpo"},
    {EaseType::EaseInCirc, "easeInCirc"},
    {EaseType::EaseOutCirc, "easeOutCirc"},
    {EaseType::EaseInOutCirc, "easeInOutCirc"},
    {EaseType::EaseInBack, "easeInBack"},
    {EaseType::EaseOutBack, "easeOutBack"},
    {EaseType::EaseInOutBack, "easeInOutBack"},
    {EaseType::EaseInElastic, "easeInElastic"},
    {EaseType::EaseOutElastic, "easeOutElastic"},
    {EaseType::EaseInOutElastic, "easeInOutElastic"},
    {EaseType::EaseInBounce, "easeInBounce"},
    {EaseType::EaseOutBounce, "easeOutBounce"},
    {EaseType::EaseInOutBounce, "easeInOutBounce"},
};

// Reduces a name to lower-case letters and digits without a leading "ease", so "Ease-In_Quad",
// "easeInQuad" and "inquad" all become "inquad". The casts to unsigned char matter because the
// ctype functions are undefined for negative values.
std::string Canonical(std::string_view name) {
    std::string out;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A bare "ease" is kept rather than cut down to an empty string.
    if (out.rfind("ease", 0) == 0 && out != "ease") out = out.substr(4);
    return out;
}

}  // namespace

float Easing::Evaluate(EaseType type, float t) {
    // Keeps the square roots in the circular curves from going negative.
    t = Mathf::Clamp01(t);
    constexpr float s = BackOvershoot;
    switch (type) {
        case EaseType::Linear:
            return t;
        case EaseType::EaseInQuad:
            return t * t;
        case EaseType::EaseOutQuad:
            return -t * (t - 2.0f);
        case EaseType::EaseInOutQuad:
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * t * t;
            t -= 1.0f;
            // Second half, with t now 0 to 1: an input of 0.75 becomes 0.5 here and returns 0.875.
            return -0.5f * (t * (t - 2.0f) - 1.0f);
        case EaseType::EaseInCubic:
            return t * t * t;
        case EaseType::EaseOutCubic:
            t -= 1.0f;
            return t * t * t + 1.0f;
        case EaseType::EaseInOutCubic:
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * t * t * t;
            // Subtracting 2 puts t in -1..0, so the cube rises to 0 at the end: an input of 0.75
            // becomes -0.5 and returns 0.9375.
            t -= 2.0f;
            return 0.5f * (t * t * t + 2.0f);
        case EaseType::EaseInQuart:
            return t * t * t * t;
        case EaseType::EaseOutQuart:
            t -= 1.0f;
            return -(t * t * t * t - 1.0f);
        case EaseType::EaseInOutQuart:
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * t * t * t * t;
            t -= 2.0f;
            return -0.5f * (t * t * t * t - 2.0f);
        case EaseType::EaseInQuint:
            return t * t * t * t * t;
        case EaseType::EaseOutQuint:
            t -= 1.0f;
            return t * t * t * t * t + 1.0f;
        case EaseType::EaseInOutQuint:
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * t * t * t * t * t;
            t -= 2.0f;
            return 0.5f * (t * t * t * t * t + 2.0f);
        case EaseType::EaseInSine:
            return 1.0f - std::cos(t * Pi / 2.0f);
        case EaseType::EaseOutSine:
            return std::sin(t * Pi / 2.0f);
        case EaseType::EaseInOutSine:
            return -0.5f * (std::cos(Pi * t) - 1.0f);
        case EaseType::EaseInExpo:
            // The power is still 2^-10 at t = 0, so the start is forced to 0; the out form forces
            // its end to 1 for the same reason.
            return t <= 0.0f ? 0.0f : std::exp2(10.0f * (t - 1.0f));
        case EaseType::EaseOutExpo:
            return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
        case EaseType::EaseInOutExpo:
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * std::exp2(10.0f * (t - 1.0f));
            t -= 1.0f;
            return 0.5f * (2.0f - std::exp2(-10.0f * t));
        case EaseType::EaseInCirc:
            return -(std::sqrt(1.0f - t * t) - 1.0f);
        case EaseType::EaseOutCirc:
            t -= 1.0f;
            return std::sqrt(1.0f - t * t);
        case EaseType::EaseInOutCirc:
            t *= 2.0f;
            if (t < 1.0f) return -0.5f * (std::sqrt(1.0f - t * t) - 1.0f);
            t -= 2.0f;
            return 0.5f * (std::sqrt(1.0f - t * t) + 1.0f);
        case EaseType::EaseInBack:
            // For a positive s this is below 0 until t passes s / (s + 1), which gives the pull
            // back before the move.
            return t * t * ((s + 1.0f) * t - s);
        case EaseType::EaseOutBack:
            t -= 1.0f;
            return t * t * ((s + 1.0f) * t + s) + 1.0f;
        case EaseType::EaseInOutBack: {
            // Each half is drawn at half height, which would also halve the overshoot, so the
            // factor is enlarged first.
            float s2 = s * 1.525f;
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * (t * t * ((s2 + 1.0f) * t - s2));
            t -= 2.0f;
            return 0.5f * (t * t * ((s2 + 1.0f) * t + s2) + 2.0f);
        }
        case EaseType::EaseInElastic:
            return Elastic(t, true);
        case EaseType::EaseOutElastic:
            return Elastic(t, false);
        case EaseType::EaseInOutElastic:
            return InOutElastic(t);
        case EaseType::EaseInBounce:
            return InBounce(t);
        case EaseType::EaseOutBounce:
            return OutBounce(t);
        case EaseType::EaseInOutBounce:
            // Each half runs a full bounce at half height: t = 0.25 gives InBounce(0.5) * 0.5,
            // about 0.117.
            return t < 0.5f ? InBounce(t * 2.0f) * 0.5f : OutBounce(t * 2.0f - 1.0f) * 0.5f + 0.5f;
    }
    // Reached only by a value that matches no case, which then behaves as linear.
    return t;
}

const char* Easing::Name(EaseType type) {
    for (const Named& n : Names)
        if (n.type == type) return n.name;
    return "linear";
}

// Both sides are simplified before comparing, so case, separators and the "ease" prefix don't
// matter. An empty or unknown name gives nullopt, unlike Name, which falls back to "linear".
std::optional<EaseType> Easing::FromName(std::string_view name) {
    std::string want = Canonical(name);
    for (const Named& n : Names)
        if (Canonical(n.name) == want) return n.type;
    return std::nullopt;
}

}  // namespace Engine
