#pragma once
// The fast form of the greedy two-way cloud distance. It gives exactly the sums of the plain
// operations of S_Recognizer (same float operations in the same order, nearest points compared
// by squared distance and ties resolved as the plain search does), but stops a sum as soon as
// it reaches a bound the caller could not accept anyway.

#include "game/recognition/PreparedCloud.h"

namespace PatternRecognition {

class FastCloudMatch {
public:
    // min(CloudDistance(a, b), CloudDistance(b, a)) when that is below bound; otherwise some
    // value >= bound.
    static float GreedyCloudMatch(const PreparedCloud& a, const PreparedCloud& b, float bound);

    // One directed sum, abandoned (answering a value >= bound) once it reaches bound.
    static float CloudDistance(const PreparedCloud& a, const PreparedCloud& b, float bound);
};

}  // namespace PatternRecognition
