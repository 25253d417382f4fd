#pragma once
// The point-cloud matcher. A stroke and a template are unordered clouds of 64 points with a
// turning angle each; their distance is the smaller of the two greedy nearest-point sums.
// Classify answers the category of the nearest template that passes the global cap and its
// pattern's own limit, or no match; "Null" templates take part but never answer.
//
// Classify runs a fast path (cached template descriptors, squared-distance searches, sums
// abandoned once they can no longer win). ClassifyReference is the plain computation written
// step by step with the operations below; both give the same answer and the same score.

#include <span>
#include <vector>

#include "game/recognition/MyResult.h"
#include "game/recognition/NBestList.h"
#include "game/recognition/PatternsInfo.h"
#include "game/recognition/PatternsUtils.h"
#include "game/recognition/PointCloudGestureTemplate.h"

namespace PatternRecognition {

class S_Recognizer {
  public:
    static constexpr float minDistanceCap = 10.0f;

    // The catalogue the per-pattern limits are read from; null means no catalogue, so only
    // "Null" could pass (and it never answers).
    using Catalogue = std::span<const PatternsInfo>;

    static MyResult Classify(std::span<const Point> candidate,
                             std::span<const PointCloudGestureTemplate* const> trainingSamples,
                             bool normalisePoint, Catalogue catalogue);
    static MyResult Classify(std::span<const Point> candidate,
                             std::span<const PointCloudGestureTemplate> trainingSamples,
                             bool normalisePoint, Catalogue catalogue);

    // Against the live store's catalogue.
    static MyResult Classify(std::span<const Point> candidate,
                             std::span<const PointCloudGestureTemplate* const> trainingSamples,
                             bool normalisePoint);

    static MyResult ClassifyReference(
        std::span<const Point> candidate,
        std::span<const PointCloudGestureTemplate* const> trainingSamples, bool normalisePoint,
        Catalogue catalogue);

    // Every template's distance to the prepared candidate, best first; no cap, no limits and
    // no mirroring (batch samples are stored as templates are).
    static NBestList BatchTestClassify(std::span<const Point> candidate,
                                       std::span<const PointCloudGestureTemplate* const> gestures);

    static bool PatternWithinMaxScore(std::string_view sampleCategoryName, float sampleScore,
                                      Catalogue catalogue);
    // Against the live store's catalogue.
    static bool PatternWithinMaxScore(std::string_view sampleCategoryName, float sampleScore);

    static float GreedyCloudMatch(std::span<const Point> points1, std::span<const Point> points2);
    static float CloudDistance(std::span<const Point> points1, std::span<const float> theta1,
                               std::span<const Point> points2, std::span<const float> theta2);
    static float GetClosestPointFromCloud(Point p, float theta, std::span<const Point> cloud,
                                          std::span<const float> thetaCloud, int& indexMin);
    static std::vector<float> ComputeLocalShapeDescriptors(std::span<const Point> points);
    static float ShortAngle(Point a, Point b, Point c);

    // The stroke as Classify compares it: prepared (if asked) and mirrored to y up. Empty when
    // the stroke cannot be prepared (no two distinct finite points).
    static std::vector<Point> PrepareCandidate(std::span<const Point> candidate,
                                               bool normalisePoint);
};

}  // namespace PatternRecognition
