#pragma once
// The fast form of the greedy two-way cloud distance. It gives exactly the sums of the plain
// operations of S_Recognizer: the same float operations in the same order, nearest points
// compared by squared distance with ties resolved as the plain search resolves them. What it
// saves: a sum is given up as soon as it, plus distance-field lower bounds for the points not
// yet searched, reaches a bound the caller could not accept anyway; and for two 64-point
// clouds one table of distances serves both directions.

#include "game/recognition/PreparedCloud.h"

namespace PatternRecognition {

class FastCloudMatch {
  public:
    // min(CloudDistance(a, b), CloudDistance(b, a)) when that is below bound; otherwise some
    // value >= bound.
    // lowerAB, when given, holds LowerBound(a, b)'s values per point and lowerSumAB their sum.
    static float GreedyCloudMatch(const PreparedCloud& a, const PreparedCloud& b, float bound,
                                  const float* lowerAB = nullptr, float lowerSumAB = 0.0f);

    // A lower bound of the first loop of CloudDistance(a, b) from b's distance field (0 when b
    // has none); each point's bound goes to each when given (room for a.count values).
    static float LowerBound(const PreparedCloud& a, const PreparedCloud& b, float* each = nullptr);

    // One directed sum, abandoned (answering a value >= bound) once it reaches bound.
    static float CloudDistance(const PreparedCloud& a, const PreparedCloud& b, float bound);
};

}  // namespace PatternRecognition
