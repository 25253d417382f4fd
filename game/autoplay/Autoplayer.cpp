#include "game/autoplay/Autoplayer.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "game/autoplay/AutoplayPlanner.h"

namespace Corvane::Gameplay {

namespace {
constexpr float IdlePollSeconds = 0.25f;
}

void Autoplayer::OnEnable() {
    if (_loop.IsRunning()) StopCoroutine(_loop);
    _loop = StartCoroutine(IeAutoplay());
}

void Autoplayer::OnDisable() {
    // A finger never stays down on the surface once nobody moves it.
    if (_drawing && pointer) pointer->OnPointerUp(pointerId, _lastPosition);
    _drawing = false;
}

Engine::Coroutine Autoplayer::IeAutoplay() {
    co_await Engine::NextFrame{};
    // Seeded here, after whoever attached it has set the seed.
    _random.emplace(seed);
    while (true) {
        if (!board || !pointer || !board->GameOngoing()) {
            co_await Engine::WaitForSeconds{IdlePollSeconds};
            continue;
        }
        // A person keeps looking; the reaction starts once there is something to shoot.
        if (AutoplayPlanner::PickTarget(*board, skill, *_random) < 0) {
            co_await Engine::NextFrame{};
            continue;
        }
        float reaction =
            skill.minReactionTime + static_cast<float>(_random->NextDouble()) *
                                        (skill.maxReactionTime - skill.minReactionTime);
        co_await Engine::WaitForSeconds{reaction};
        if (!board->GameOngoing()) continue;
        AutoplayStroke stroke;
        stroke.targetLane = AutoplayPlanner::PickTarget(*board, skill, *_random);
        if (stroke.targetLane < 0) continue;
        stroke.symbol = AutoplayPlanner::SymbolToDraw(*board, stroke.targetLane, skill, *_random,
                                                      &stroke.misread);
        StrokePlan plan =
            AutoplayPlanner::PlanStroke(stroke.symbol, _random->Next(), skill, screenHeight);
        if (plan.points.empty()) {
            co_await Engine::NextFrame{};
            continue;
        }

        _drawing = true;
        _lastPosition = plan.At(0.0f);
        pointer->OnPointerDown(pointerId, _lastPosition);
        stroke.frames = 1;
        const float duration = plan.Duration();
        float elapsed = 0.0f;
        while (elapsed < duration) {
            co_await Engine::NextFrame{};
            elapsed += Engine::Time::deltaTime();
            _lastPosition = plan.At(std::min(elapsed, duration));
            pointer->OnDrag(pointerId, _lastPosition);
            ++stroke.frames;
        }
        // Lift one frame later, so the surface samples where the finger last was.
        co_await Engine::NextFrame{};
        _drawing = false;
        pointer->OnPointerUp(pointerId, _lastPosition);
        ++stroke.frames;
        ++_strokes;
        if (OnStroke) OnStroke(stroke);
    }
}

}  // namespace Corvane::Gameplay
