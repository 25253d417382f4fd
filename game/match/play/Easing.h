#pragma once
// Easing curves for tweened movement (a subset of the standard Penner set).

namespace Corvane::Gameplay {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
};

// t in [0, 1] to eased progress in [0, 1] (t outside is clamped).
float Evaluate(Ease ease, float t);

}  // namespace Corvane::Gameplay
