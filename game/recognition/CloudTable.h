#pragma once
// Both directed sums of two 64-point clouds from one table of squared distances. The first
// cloud's points are searched eight at a time (their copies in PreparedCloud::TableOrder sit
// side by side in one vector), each block against every point of the second cloud, so the
// nearest distances of a block come out of vertical minimums without any search within a
// row. The sum is given up after a block once it, plus lower bounds for the points not yet
// searched, reaches the bound; that rules out both directions (see FastCloudMatch). A table
// that completes holds every distance the second direction needs, and the nearest points'
// indices are then picked out exactly as the plain search picks them.

#include "game/recognition/PreparedCloud.h"

namespace PatternRecognition {

class CloudTable {
  public:
    // min(CloudDistance(a, b), CloudDistance(b, a)) when that is below bound; otherwise some
    // value >= bound. Both clouds hold 64 points. lower holds a lower bound of each of a's
    // nearest distances (by a's own index), lowerSum their sum.
    static float Match(const PreparedCloud& a, const PreparedCloud& b, float bound,
                       const float* lower, float lowerSum);
};

}  // namespace PatternRecognition
