#pragma once
// Draws the symbols of the pattern catalogue the way a person does with one finger: varied
// proportions, a slight tilt, rounded or overshot corners, wobble, a finger that speeds up on
// straight runs and slows in turns, sampled once per frame. The template maker, the accuracy
// check and the autoplayer all draw through it, so a stroke is reproducible from its seed.
//
// Points come back in screen pixels with the y axis pointing down, as the drawing area hands
// them to the recogniser.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace PatternRecognition {

class StrokeSynth {
  public:
    // The twelve lane symbols.
    static const std::vector<std::string>& SymbolNames();
    // Strokes that are no symbol: "Line" (straight, any direction), "Flick" (tiny and quick),
    // "Scribble" (back and forth), "Brace" (a curly brace). "Null" draws one of them.
    static const std::vector<std::string>& JunkNames();
    static bool Knows(std::string_view name);

    // sloppiness 0 is a careful drawing, 1 a hurried one; values are clamped to [0, 1.5].
    // Unknown names give an empty stroke.
    static std::vector<Engine::Vector2> Generate(std::string_view name, int32_t seed,
                                                 float sloppiness);
};

}  // namespace PatternRecognition
