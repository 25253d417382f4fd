/*
 * Plays the local side of a match by feeding made-up pointer events to the drawing area. A
 * coroutine started on enable waits a random reaction time, asks the lane manager for the most
 * urgent lane, turns a stored template of that lane's pattern into screen points and walks the
 * finger along them with one drag event per frame. Until the session, drawing area and lane
 * manager are set and the game is going on, the loop only naps for a quarter of a second at a
 * time.
 */
#include "app/mirefall/ScriptedDrawer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineRandom.h"
#include "game/match/board/Ghost.h"
#include "game/match/board/LaneManager.h"
#include "game/match/play/IMatchSession.h"
#include "game/recognition/C_DataManager.h"
#include "game/recognition/drawing/S_DrawArea.h"

namespace Mirefall {

// Each field runs in a straight line from the beginner's value to the expert's, after the level is
// clamped to 0 to 1. Level 0.5 gives reactions of 0.7 to 1.7 seconds, 57.5 pixels per frame and a
// sloppiness of 0.0625.
DrawerSkill DrawerSkill::FromLevel(float level) {
    float s = Engine::Mathf::Clamp01(level);
    DrawerSkill skill;
    skill.minReaction = Engine::Mathf::Lerp(1.1f, 0.3f, s);
    skill.maxReaction = Engine::Mathf::Lerp(2.6f, 0.8f, s);
    skill.pixelsPerFrame = Engine::Mathf::Lerp(35.0f, 80.0f, s);
    skill.sloppiness = Engine::Mathf::Lerp(0.095f, 0.03f, s);
    skill.wrongLaneChance = Engine::Mathf::Lerp(0.12f, 0.01f, s);
    return skill;
}

void ScriptedDrawer::OnEnable() {
    // Enabling again must not leave two loops drawing with the same pointer id.
    if (_loop.IsRunning()) StopCoroutine(_loop);
    _loop = StartCoroutine(IeDrawLoop());
}

int ScriptedDrawer::PickLane() const {
    int best = -1;
    // Starts below zero so that a ghost with no progress yet still beats having no lane; the
    // strict comparison below keeps the lower lane on a tie.
    float bestProgress = -1.0f;
    for (int lane = 0; lane < laneManager->MaxLanes(); ++lane) {
        if (!laneManager->HasGhostOnLane(lane, true)) continue;
        auto* ghost = laneManager->GetGhostFromLane(lane, true);
        float progress = ghost ? ghost->MovementProgress() : 0.0f;
        if (progress > bestProgress) {
            bestProgress = progress;
            best = lane;
        }
    }
    return best;
}

std::vector<Engine::Vector2> ScriptedDrawer::StrokeFor(int lane) const {
    std::vector<Engine::Vector2> stroke;
    if (!dataManager) return stroke;
    std::string pattern = laneManager->GetPatternStringFromLane(lane);
    if (Engine::EngineRandom::value() < skill.wrongLaneChance) {
        // This draw can land on the same lane again, so real mix-ups are a little rarer than
        // wrongLaneChance.
        int other = Engine::EngineRandom::Range(0, laneManager->MaxLanes());
        pattern = laneManager->GetPatternStringFromLane(other);
    }
    auto templates = dataManager->GetTemplatesOf(pattern);
    if (templates.empty()) return stroke;
    const auto* chosen = templates[static_cast<size_t>(
        Engine::EngineRandom::Range(0, static_cast<int>(templates.size())))];
    // A slow wobble plus a little shake, both a share of the drawing's size.
    float phase = Engine::EngineRandom::Range(0.0f, 6.2831853f);
    float amplitude = skill.sloppiness * drawingSize;
    float skew = Engine::EngineRandom::Range(-skill.sloppiness, skill.sloppiness);
    const auto& cloud = chosen->Points();
    for (size_t i = 0; i < cloud.size(); ++i) {
        // Template points have y up, as the screen does.
        float t = static_cast<float>(i) / static_cast<float>(std::max<size_t>(cloud.size(), 1));
        float wobble = amplitude * std::sin(phase + t * 6.2831853f * 1.5f);
        Engine::Vector2 p(cloud[i].x * drawingSize + skew * cloud[i].y * drawingSize,
                          cloud[i].y * drawingSize);
        p.x += wobble + Engine::EngineRandom::Range(-0.3f, 0.3f) * amplitude;
        p.y += 0.5f * wobble + Engine::EngineRandom::Range(-0.3f, 0.3f) * amplitude;
        stroke.push_back(screenCentre + p);
    }
    return stroke;
}

Engine::Coroutine ScriptedDrawer::IeDrawLoop() {
    co_await Engine::NextFrame{};
    while (true) {
        if (!session || !drawArea || !laneManager || !session->GameOngoing()) {
            co_await Engine::WaitForSeconds{0.25f};
            continue;
        }
        co_await Engine::WaitForSeconds{
            Engine::EngineRandom::Range(skill.minReaction, skill.maxReaction)};
        int lane = PickLane();
        // The game can end during the reaction wait, so it is asked again before the finger goes
        // down.
        if (lane < 0 || !session->GameOngoing()) continue;
        std::vector<Engine::Vector2> stroke = StrokeFor(lane);
        if (stroke.size() < 2) continue;
        ++_strokes;
        drawArea->OnPointerDown(pointerId, stroke.front());
        Engine::Vector2 at = stroke.front();
        size_t next = 1;
        while (next < stroke.size()) {
            co_await Engine::NextFrame{};
            // One finger step per frame, along the polyline.
            float budget = skill.pixelsPerFrame;
            // With 55 pixels to spend and the next points 20, 20 and 30 pixels apart, the finger
            // passes two points and stops 15 pixels into the third gap.
            while (next < stroke.size() && budget > 0.0f) {
                Engine::Vector2 gap = stroke[next] - at;
                float length = gap.magnitude();
                if (length <= budget) {
                    at = stroke[next++];
                    budget -= length;
                } else {
                    at = at + gap * (budget / length);
                    budget = 0.0f;
                }
            }
            drawArea->OnDrag(pointerId, at);
        }
        co_await Engine::NextFrame{};
        drawArea->OnPointerUp(pointerId, at);
    }
}

}  // namespace Mirefall
