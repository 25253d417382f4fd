/*
 * Finds the template whose point cloud lies nearest to a stroke; a score is a sum of distances, so
 * lower is better. PrepareCandidate brings the stroke into the form of the templates, Classify
 * orders the templates by a lower bound and scores them through FastCloudMatch, and Finish turns
 * the winning name into a category. ClassifyReference decides by the same rules with the plain
 * loops further down, and BatchTestClassify uses those loops to list the score of every usable
 * template. Templates of the category "Null" compete like the others, but when one of them wins
 * the answer is MyResult::None.
 */
#include "game/recognition/S_Recognizer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "game/recognition/C_DataManager.h"
#include "game/recognition/FastCloudMatch.h"

namespace PatternRecognition {

namespace {

constexpr float NoScore = std::numeric_limits<float>::infinity();
constexpr float SmallestPositive = 1.401298e-45f;

// An empty span passes, so callers test for emptiness separately.
bool AllFinite(std::span<const Point> points) {
    for (const Point& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return true;
}

// The scores a category accepts, as an exclusive bound: below it PatternWithinMaxScore holds.
// Zero when the category can never be matched.
float LimitBound(std::string_view category, S_Recognizer::Catalogue catalogue) {
    // Reject templates have no limit of their own, so they can win at any score below the general
    // cap and turn the answer into none.
    if (category == "Null") return NoScore;
    bool known = false;
    float largest = -NoScore;
    for (const PatternsInfo& info : catalogue) {
        if (info.patternCategoryName != category) continue;
        // A limit of zero or less accepts every score, so the other entries of the category no
        // longer matter.
        if (info.maxRecognitionScore <= 0.0f) return NoScore;
        // No score compares as less than or equal to NaN, so such an entry accepts nothing and
        // must not make the category known.
        if (std::isnan(info.maxRecognitionScore)) continue;
        known = true;
        // One accepting entry is enough, so among several entries of a category the largest limit
        // decides.
        largest = std::max(largest, info.maxRecognitionScore);
    }
    if (!known) return 0.0f;
    // Turns the inclusive limit into an exclusive one: for 5 the bound is the next float above 5,
    // so a score of exactly 5 still passes the test score < bound.
    return std::nextafter(largest, NoScore);
}

// Resampled relative to the first point: far from the origin a float has too few digits left
// for the stroke's own detail, and preparation does not depend on where the stroke lies.
std::vector<Point> Prepare(std::span<const Point> stroke) {
    // The stroke must not be empty, because front() is read at once. Centring comes last, so the
    // centroid is taken from the points after resampling and scaling have changed them.
    std::vector<Point> points = PatternsUtils::Resample(
        PatternsUtils::TranslateTo(stroke, stroke.front()), PatternsUtils::SAMPLING_RESOLUTION);
    points = PatternsUtils::NewScale(points);
    return PatternsUtils::TranslateTo(points, PatternsUtils::Centroid(points));
}

// A missing name means that no template stayed below its bound. The result carries the category,
// not the full template name.
MyResult Finish(const std::string* bestName, float bestScore) {
    if (!bestName || bestName->empty()) return MyResult::None();
    std::string category = PatternsUtils::ParseName(*bestName);
    if (category == "Null") return MyResult::None();
    return {std::move(category), bestScore};
}

}  // namespace

// Returns no points when the stroke cannot be used, which the classifiers answer with
// MyResult::None. Without normalisation the points are only checked for finite values, so the
// caller has to supply them in the templates' scale and position.
std::vector<Point> S_Recognizer::PrepareCandidate(std::span<const Point> candidate,
                                                  bool normalisePoint) {
    std::vector<Point> points;
    if (normalisePoint) {
        // Without two distinct points there is no box to scale by.
        if (!PatternsUtils::HasExtent(candidate)) return {};
        points = Prepare(candidate);
    } else {
        if (!AllFinite(candidate)) return {};
        points.assign(candidate.begin(), candidate.end());
    }
    // Strokes arrive with y pointing down and templates are stored with y up, so y is mirrored in
    // both modes. The point (0.2, -0.3) becomes (0.2, 0.3).
    for (Point& p : points)
        p.y = -p.y;
    return points;
}

MyResult S_Recognizer::Classify(std::span<const Point> candidate,
                                std::span<const PointCloudGestureTemplate* const> trainingSamples,
                                bool normalisePoint, Catalogue catalogue) {
    if (trainingSamples.empty()) return MyResult::None();
    const std::vector<Point> points = PrepareCandidate(candidate, normalisePoint);
    if (points.empty()) return MyResult::None();
    // Kept between strokes: a classification runs on every finger lift. The stroke's own
    // distance field only serves clouds of other sizes than the 64 points of a prepared one.
    thread_local PreparedCloud cloud;
    PreparedCloud::Fill(cloud, points, points.size() == 64 ? 0 : 16);
    if (!cloud.usable) return MyResult::None();

    // Limits are looked up once per category, not once per template.
    std::vector<std::pair<const std::string*, float>> limits;
    // The list keeps the address of the category string, so the argument must outlive the call;
    // the strings passed below belong to the templates.
    auto limitOf = [&](const std::string& category) {
        for (const auto& [name, bound] : limits)
            if (*name == category) return bound;
        const float bound = LimitBound(category, catalogue);
        limits.emplace_back(&category, bound);
        return bound;
    };

    // Templates are tried most alike first, so the best score drops early and the sums of
    // the others are abandoned sooner. The answer does not depend on the order: among equal
    // scores the template earlier in the sequence still wins.
    struct Trial {
        float likeness;
        size_t index;
        float limit;
        size_t slot;  // of its lower bounds in lowers
    };
    thread_local std::vector<float> lowers;
    thread_local std::vector<Trial> trials;
    lowers.clear();
    trials.clear();
    for (size_t i = 0; i < trainingSamples.size(); ++i) {
        const PointCloudGestureTemplate* sample = trainingSamples[i];
        if (!sample || !sample->Cloud().usable) continue;
        const float limit = std::min(minDistanceCap, limitOf(sample->Category()));
        // The bound is 0 for a category without a usable catalogue entry. Scores are sums of
        // distances and cannot fall below 0, so matching such a template would be wasted work.
        if (!(limit > 0.0f)) continue;
        // Slots count only the templates that are kept, so skipped ones leave no gaps: the third
        // kept template has slot 2 and its 64 bounds start at index 128.
        const size_t slot = trials.size();
        // Growing the vector can move its storage, so a trial remembers its slot number instead of
        // a pointer to its bounds.
        if (cloud.count == 64) lowers.resize((slot + 1) * 64);
        const float likeness = FastCloudMatch::LowerBound(
            cloud, sample->Cloud(), cloud.count == 64 ? lowers.data() + slot * 64 : nullptr);
        trials.push_back({likeness, i, limit, slot});
    }
    std::sort(trials.begin(), trials.end(), [](const Trial& a, const Trial& b) {
        return a.likeness < b.likeness || (a.likeness == b.likeness && a.index < b.index);
    });

    const std::string* bestName = nullptr;
    float bestScore = LargestDistance;
    size_t bestIndex = trainingSamples.size();
    for (const Trial& trial : trials) {
        // An earlier template also wins on an equal score.
        const float toBeat =
            trial.index < bestIndex ? std::nextafter(bestScore, NoScore) : bestScore;
        // If template 7 leads with 3.0, template 4 gets a bound just above 3.0 and wins with an
        // equal score, while template 9 must score below 3.0. The template's own limit can only
        // tighten this.
        const float bound = std::min(toBeat, trial.limit);
        const PointCloudGestureTemplate* sample = trainingSamples[trial.index];
        const float score = FastCloudMatch::GreedyCloudMatch(
            cloud, sample->Cloud(), bound,
            cloud.count == 64 ? lowers.data() + trial.slot * 64 : nullptr, trial.likeness);
        // Only a score below the bound counts, so what the matcher returns for an abandoned
        // template does not have to be its exact score.
        if (score < bound) {
            // Points at the name inside the template instead of copying it; the samples have to
            // stay alive until Finish has read it.
            bestName = &sample->TemplateName();
            bestScore = score;
            bestIndex = trial.index;
        }
    }
    return Finish(bestName, bestScore);
}

// The pointers keep the order of the samples, so a tie is still decided in favour of the earlier
// one.
MyResult S_Recognizer::Classify(std::span<const Point> candidate,
                                std::span<const PointCloudGestureTemplate> trainingSamples,
                                bool normalisePoint, Catalogue catalogue) {
    std::vector<const PointCloudGestureTemplate*> pointers;
    pointers.reserve(trainingSamples.size());
    for (const PointCloudGestureTemplate& t : trainingSamples)
        pointers.push_back(&t);
    return Classify(candidate, pointers, normalisePoint, catalogue);
}

// Takes the limits from the live store. Without a store the catalogue is empty, only "Null"
// templates pass, and the answer is MyResult::None.
MyResult S_Recognizer::Classify(std::span<const Point> candidate,
                                std::span<const PointCloudGestureTemplate* const> trainingSamples,
                                bool normalisePoint) {
    const C_DataManager* store = C_DataManager::Instance();
    return Classify(candidate, trainingSamples, normalisePoint,
                    store ? Catalogue(store->GetAllPatternsInfo()) : Catalogue());
}

// Scores every usable template in full and in sequence, without lower bounds or reordering. A
// change to the limits, the cap or the tie rule in Classify has to be made here as well, or the
// two can give different answers.
MyResult S_Recognizer::ClassifyReference(
    std::span<const Point> candidate,
    std::span<const PointCloudGestureTemplate* const> trainingSamples, bool normalisePoint,
    Catalogue catalogue) {
    if (trainingSamples.empty()) return MyResult::None();
    const std::vector<Point> points = PrepareCandidate(candidate, normalisePoint);
    if (points.empty()) return MyResult::None();

    const std::string* bestName = nullptr;
    float bestScore = LargestDistance;
    for (const PointCloudGestureTemplate* sample : trainingSamples) {
        // A template without usable points would otherwise score 0 against everything.
        if (!sample || sample->Points().empty() || !AllFinite(sample->Points())) continue;
        const float score = GreedyCloudMatch(points, sample->Points());
        // The strict comparison keeps the earlier template when two scores are equal, which is the
        // rule Classify reproduces through its indices.
        if (score < bestScore && score < minDistanceCap &&
            PatternWithinMaxScore(PatternsUtils::ParseName(sample->TemplateName()), score,
                                  catalogue)) {
            bestName = &sample->TemplateName();
            bestScore = score;
        }
    }
    return Finish(bestName, bestScore);
}

// Calls Prepare directly, so y is not mirrored: the candidate has to use the same y direction as
// the templates. Neither the cap nor the category limits apply. A candidate without two distinct
// points gives an empty list.
NBestList S_Recognizer::BatchTestClassify(
    std::span<const Point> candidate, std::span<const PointCloudGestureTemplate* const> gestures) {
    NBestList list;
    if (!PatternsUtils::HasExtent(candidate)) return list;
    const std::vector<Point> points = Prepare(candidate);
    for (const PointCloudGestureTemplate* t : gestures) {
        if (!t || t->Points().empty() || !AllFinite(t->Points())) continue;
        list.AddResult(t->TemplateName(), GreedyCloudMatch(points, t->Points()), -1.0, -1.0);
    }
    list.SortDescending();
    return list;
}

bool S_Recognizer::PatternWithinMaxScore(std::string_view sampleCategoryName, float sampleScore,
                                         Catalogue catalogue) {
    if (sampleCategoryName == "Null") return true;
    for (const PatternsInfo& info : catalogue) {
        if (info.patternCategoryName != sampleCategoryName) continue;
        if (info.maxRecognitionScore <= 0.0f || sampleScore <= info.maxRecognitionScore)
            return true;
    }
    return false;
}

bool S_Recognizer::PatternWithinMaxScore(std::string_view sampleCategoryName, float sampleScore) {
    const C_DataManager* store = C_DataManager::Instance();
    return PatternWithinMaxScore(sampleCategoryName, sampleScore,
                                 store ? Catalogue(store->GetAllPatternsInfo()) : Catalogue());
}

// CloudDistance depends on which cloud comes first, so both directions are computed and the
// smaller one counts. This makes the result independent of the order of the arguments.
float S_Recognizer::GreedyCloudMatch(std::span<const Point> points1,
                                     std::span<const Point> points2) {
    const std::vector<float> theta1 = ComputeLocalShapeDescriptors(points1);
    const std::vector<float> theta2 = ComputeLocalShapeDescriptors(points2);
    return std::min(CloudDistance(points1, theta1, points2, theta2),
                    CloudDistance(points2, theta2, points1, theta1));
}

// Each point of the first cloud goes to its nearest point in the second, and several may share
// one. Points of the second cloud that were not chosen then add their own nearest distance, so
// uncovered parts cost something. With all y and angles 0, x values {0, 1} against {0, 5} give 0 +
// 1, then 4 for the unmatched 5, in total 5. The other way round gives 0 + 4 with both points
// matched, so GreedyCloudMatch returns 4.
float S_Recognizer::CloudDistance(std::span<const Point> points1, std::span<const float> theta1,
                                  std::span<const Point> points2, std::span<const float> theta2) {
    std::vector<bool> matched(points2.size(), false);
    float sum = 0.0f;
    for (size_t i = 0; i < points1.size(); ++i) {
        int index = -1;
        sum += GetClosestPointFromCloud(points1[i], theta1[i], points2, theta2, index);
        if (index >= 0) matched[static_cast<size_t>(index)] = true;
    }
    for (size_t j = 0; j < points2.size(); ++j) {
        if (matched[j]) continue;
        int ignored = -1;
        sum += GetClosestPointFromCloud(points2[j], theta2[j], points1, theta1, ignored);
    }
    return sum;
}

// The turning angle acts as a third coordinate: differences of 0.3, 0.4 and 0 give 0.5, and an
// angle difference of 0.5 raises that to about 0.707. Among equal distances the first point wins.
// An empty cloud gives LargestDistance and index -1, which CloudDistance checks before marking a
// match.
float S_Recognizer::GetClosestPointFromCloud(Point p, float theta, std::span<const Point> cloud,
                                             std::span<const float> thetaCloud, int& indexMin) {
    float best = LargestDistance;
    indexMin = -1;
    for (size_t i = 0; i < cloud.size(); ++i) {
        const float dx = p.x - cloud[i].x;
        const float dy = p.y - cloud[i].y;
        const float dt = theta - thetaCloud[i];
        const float d = std::sqrt(dx * dx + dy * dy + dt * dt);
        if (d < best) {
            best = d;
            indexMin = static_cast<int>(i);
        }
    }
    return best;
}

// Descriptors in PreparedCloud.cpp repeats this arithmetic, so a change here must be made there
// too, or Classify and ClassifyReference can disagree. The condition i + 1 < n also holds off an
// empty cloud, where n - 1 would wrap around.
std::vector<float> S_Recognizer::ComputeLocalShapeDescriptors(std::span<const Point> points) {
    const size_t n = points.size();
    std::vector<float> theta(n, 0.0f);
    for (size_t i = 1; i + 1 < n; ++i) {
        theta[i] = static_cast<float>(
            static_cast<double>(ShortAngle(points[i - 1], points[i], points[i + 1])) /
            std::numbers::pi);
    }
    return theta;
}

// Measures the change of direction at b without its sign, so a left and a right turn of the same
// size give the same value.
float S_Recognizer::ShortAngle(Point a, Point b, Point c) {
    const Point ab = b - a;
    const Point bc = c - b;
    const float lab = ab.magnitude();
    const float lbc = bc.magnitude();
    // When two neighbouring points coincide there is no direction to compare, and the division
    // below would be by zero.
    if (std::fabs(lab * lbc) <= SmallestPositive) return 0.0f;
    const float cosine = (ab.x * bc.x + ab.y * bc.y) / (lab * lbc);
    // Rounding can push the cosine slightly past 1 or -1, where acos would return NaN.
    if (cosine <= -1.0f) return std::numbers::pi_v<float>;
    if (cosine >= 1.0f) return 0.0f;
    return std::acos(cosine);
}

}  // namespace PatternRecognition
