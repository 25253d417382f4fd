/*
 * Turns linear progress into eased progress with one closed formula per curve; the input is
 * clamped first, so each curve runs from 0 to 1 and holds its end values outside.
 */
#include "game/match/play/Easing.h"

#include <cmath>

#include "engine/core/Math.h"

namespace Corvane::Gameplay {

float Evaluate(Ease ease, float t) {
    using Engine::Mathf::PI;
    t = Engine::Mathf::Clamp01(t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * PI * 0.5f);
        case Ease::OutSine:
            return std::sin(t * PI * 0.5f);
        case Ease::InOutSine:
            return -0.5f * (std::cos(PI * t) - 1.0f);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            // The halves meet at t = 0.5 without a jump: 2 * 0.25 = 0.5 from the left, 1 - 2 *
            // 0.25 = 0.5 from the right.
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            float u = 1.0f - t;
            return 1.0f - 4.0f * u * u * u;
        }
    }
    // Reached only when ease holds no listed enumerator; progress then stays linear.
    return t;
}

}  // namespace Corvane::Gameplay
