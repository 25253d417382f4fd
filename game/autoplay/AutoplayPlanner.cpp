/*
 * Turns the board's state and the skill numbers into the autoplayer's choices, keeping no state of
 * its own. PickTarget gives a lane, SymbolToDraw the symbol for it, and PlanStroke a timed path
 * that StrokePlan::At samples. Lane and symbol draws use the caller's generator, so adding or
 * reordering them changes what a seed replays.
 */
#include "game/autoplay/AutoplayPlanner.h"

#include <algorithm>
#include <cmath>

#include "game/recognition/synth/StrokeSynth.h"

namespace Corvane::Gameplay {

// Counts the gaps, not the points: 31 points at 1/60 s last 0.5 s.
float StrokePlan::Duration() const {
    return points.size() < 2 ? 0.0f : secondsPerPoint * static_cast<float>(points.size() - 1);
}

Engine::Vector2 StrokePlan::At(float t) const {
    if (points.empty()) return {};
    if (t <= 0.0f || points.size() == 1 || secondsPerPoint <= 0.0f)
        return t <= 0.0f ? points.front() : points.back();
    // At 0.1 s per point, t = 0.25 gives index 2.5, halfway between points 2 and 3.
    float index = t / secondsPerPoint;
    auto i = static_cast<size_t>(std::floor(index));
    if (i + 1 >= points.size()) return points.back();
    float f = index - static_cast<float>(i);
    return points[i] + (points[i + 1] - points[i]) * f;
}

int AutoplayPlanner::PickTarget(const IAutoplayBoard& board, const AutoplayerSkill& skill,
                                Engine::SeededRandom& random) {
    std::vector<int> candidates;
    int urgent = -1;
    float best = -1.0f;
    for (int lane = 0; lane < board.MaxLanes(); ++lane) {
        if (!board.HasGhostOnLane(lane)) continue;
        candidates.push_back(lane);
        float progress = board.LeadingGhostProgress(lane);
        // Strictly greater, so on a tie the lower lane stays urgent.
        if (progress > best) {
            best = progress;
            urgent = lane;
        }
    }
    if (candidates.empty()) return -1;
    // When the focus draw fails, the pick is among all candidates and may still land on the urgent
    // lane.
    if (random.NextDouble() < static_cast<double>(skill.focus)) return urgent;
    return candidates[static_cast<size_t>(random.Next(static_cast<int32_t>(candidates.size())))];
}

std::string AutoplayPlanner::SymbolToDraw(const IAutoplayBoard& board, int targetLane,
                                          const AutoplayerSkill& skill,
                                          Engine::SeededRandom& random, bool* misread) {
    if (misread) *misread = false;
    const int lanes = board.MaxLanes();
    if (lanes > 1 && random.NextDouble() < static_cast<double>(skill.misreadChance)) {
        // Draws from one lane fewer and steps over the target: with 4 lanes and target 1, draws 0,
        // 1, 2 become lanes 0, 2, 3.
        int other = random.Next(lanes - 1);
        if (other >= targetLane) ++other;
        if (misread) *misread = true;
        return board.PatternOnLane(other);
    }
    return board.PatternOnLane(targetLane);
}

StrokePlan AutoplayPlanner::PlanStroke(const std::string& symbol, int32_t strokeSeed,
                                       const AutoplayerSkill& skill, float screenHeight) {
    StrokePlan plan;
    // Half speed doubles the time per point to 1/30 s; the floor keeps a zero speed from dividing
    // by zero.
    plan.secondsPerPoint = GeneratorFrameSeconds / std::max(skill.drawingSpeed, 0.05f);
    // The generator's points have y pointing down; the screen's pointer has it up.
    for (Engine::Vector2 p :
         PatternRecognition::StrokeSynth::Generate(symbol, strokeSeed, skill.sloppiness))
        plan.points.push_back({p.x, screenHeight - p.y});
    return plan;
}

}  // namespace Corvane::Gameplay
