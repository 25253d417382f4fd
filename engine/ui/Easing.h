#pragma once
// Robert Penner's easing curves over a normalised time: each maps t in [0, 1] to a progress
// that starts at 0 and ends at 1 (back and elastic curves overshoot on the way). The back
// curves use the overshoot 1.70158 (1.70158 x 1.525 for in-out). Authored data names a curve
// as "easeInBack", "EaseInBack" or "InBack"; "linear" is the straight line.

#include <optional>
#include <string_view>

namespace Engine {

enum class EaseType {
    Linear = 0,
    EaseInQuad,
    EaseOutQuad,
    EaseInOutQuad,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    EaseInQuart,
    EaseOutQuart,
    EaseInOutQuart,
    EaseInQuint,
    EaseOutQuint,
    EaseInOutQuint,
    EaseInSine,
    EaseOutSine,
    EaseInOutSine,
    EaseInExpo,
    EaseOutExpo,
    EaseInOutExpo,
    EaseInCirc,
    EaseOutCirc,
    EaseInOutCirc,
    EaseInBack,
    EaseOutBack,
    EaseInOutBack,
    EaseInElastic,
    EaseOutElastic,
    EaseInOutElastic,
    EaseInBounce,
    EaseOutBounce,
    EaseInOutBounce,
};

class Easing {
  public:
    static constexpr float BackOvershoot = 1.70158f;

    // t is clamped to [0, 1].
    static float Evaluate(EaseType type, float t);
    // from + (to - from) x Evaluate(type, t).
    static float Interpolate(EaseType type, float from, float to, float t) {
        return from + (to - from) * Evaluate(type, t);
    }

    static const char* Name(EaseType type);
    static std::optional<EaseType> FromName(std::string_view name);
};

}  // namespace Engine
