#pragma once
// Where and how a pop-up text appears, and the authored corner gradients it may wear.

#include "engine/ui/Text.h"

namespace Corvane::Core {

enum class TextAppearPos { TOP = 0, MIDDLE = 1, BOTTOM = 2 };
enum class TextAppearAnim { FADEINFROMBOTTOM = 1, POPIN = 2, POPINNOTIFICATION = 3 };
enum class TextGradient { NONE = 0, ORANGERED = 1, LIMEGREEN = 2 };

struct TextGradientContent {
    TextGradient textGradient = TextGradient::NONE;
    Engine::VertexGradient vertexGradient;  // four white corners unless authored
};

}  // namespace Corvane::Core
