/*
 * Measures every stroke against every candidate on several threads, then picks from that table on
 * the calling thread. Each round takes the candidate with the largest gain and lowers the strokes'
 * nearest distances, so the next round counts only what is still uncovered.
 */
#include "tools/patterns/TemplateChoice.h"

#include <algorithm>

#include "game/recognition/FastCloudMatch.h"
#include "game/recognition/S_Recognizer.h"
#include "tools/patterns/Parallel.h"

namespace PatternRecognition {

std::vector<size_t> TemplateChoice::Choose(const std::vector<PointCloudGestureTemplate>& candidates,
                                           const std::vector<const HumanStroke*>& strokes,
                                           int count) {
    const float cap = S_Recognizer::minDistanceCap;
    const size_t n = candidates.size();
    // distance[s * n + c]
    std::vector<float> distance(strokes.size() * n, cap);
    for (const PointCloudGestureTemplate& t : candidates)
        t.Cloud();  // built once here, then only read by the threads
    // Each call writes only the row of its own stroke, so the threads need no lock.
    ParallelFor(strokes.size(), [&](size_t s) {
        const PreparedCloud cloud =
            PreparedCloud::From(S_Recognizer::PrepareCandidate(strokes[s]->points, true), 16);
        // The row stays at the cap, so this stroke adds no gain to any candidate.
        if (!cloud.usable) return;
        for (size_t c = 0; c < n; ++c)
            distance[s * n + c] =
                std::min(cap, FastCloudMatch::GreedyCloudMatch(cloud, candidates[c].Cloud(), cap));
    });

    std::vector<float> nearest(strokes.size(), cap);
    std::vector<size_t> chosen;
    std::vector<bool> taken(n, false);
    while (static_cast<int>(chosen.size()) < count && chosen.size() < n) {
        size_t best = n;
        // Starting below zero lets a candidate with gain 0 win, so count is still filled when no
        // stroke votes; ties go to the lowest index.
        double bestGain = -1.0;
        for (size_t c = 0; c < n; ++c) {
            if (taken[c] || candidates[c].Points().empty()) continue;
            double gain = 0.0;
            for (size_t s = 0; s < strokes.size(); ++s)
                gain += std::max(0.0f, nearest[s] - distance[s * n + c]);
            if (gain > bestGain) {
                bestGain = gain;
                best = c;
            }
        }
        // Only candidates without points are left.
        if (best == n) break;
        taken[best] = true;
        chosen.push_back(best);
        for (size_t s = 0; s < strokes.size(); ++s)
            nearest[s] = std::min(nearest[s], distance[s * n + best]);
    }
    return chosen;
}

}  // namespace PatternRecognition
