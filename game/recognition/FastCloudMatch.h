#pragma once
// The fast form of the greedy two-way cloud distance. It gives exactly the sums of the plain
// operations of S_Recognizer: the same float operations in the same order, nearest points
// compared by squared distance with ties resolved as the plain search resolves them. What it
// saves: a sum is given up as soon as it, plus distance-field lower bounds for the points not
// yet searched, reaches a bound the caller could not accept anyway; and for two 64-point
// clouds one table of distances serves both directions.
//
// Either directed sum is at least the sum of the nearest distances of either cloud's points
// (the first loop of either direction): in CloudDistance(b, a) every point of a is either
// left over, adding its own nearest distance, or the nearest of some point of b, whose term
// is then at least that point of a's nearest distance. So the first loop of one direction
// that reaches the bound rules out both directions.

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
    // firstLoopReached, when given, tells whether the sum over a's points alone reached it,
    // which bounds the other direction as well.
    static float CloudDistance(const PreparedCloud& a, const PreparedCloud& b, float bound,
                               bool* firstLoopReached = nullptr);
};

}  // namespace PatternRecognition
