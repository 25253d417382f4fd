#pragma once
// One entry of the pattern catalogue: a lane pattern's name (the key shared by lanes, templates
// and the recogniser's answer), the picture a lane shows for it, the largest distance the
// recogniser accepts for it (0 or less: only the global cap applies) and its weight in the
// weighted random choice of lane patterns.

#include <string>

namespace PatternRecognition {

struct PatternsInfo {
    std::string patternCategoryName;
    std::string patternSprite;  // asset path of the picture, e.g. "sprites/patterns/Circle.svg"
    float maxRecognitionScore = 0.0f;
    float randomWeightage = 1.0f;
};

}  // namespace PatternRecognition
