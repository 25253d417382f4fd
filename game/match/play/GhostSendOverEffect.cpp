#include "game/match/play/GhostSendOverEffect.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Corvane::Gameplay {

using Engine::Vector3;

void GhostSendOverEffect::Start() {
    StartCoroutine(IeReadEffectDuration());
}

Engine::Coroutine GhostSendOverEffect::IeReadEffectDuration() {
    // One frame later, so the pool has made its first copies.
    co_await Engine::NextFrame{};
    if (!effectPool) co_return;
    if (SendOverParticle* particle = effectPool->GetObjectComponent()) {
        _effectDuration = particle->duration;
        effectPool->ReturnObject(&particle->gameObject());
    }
}

Vector3 GhostSendOverEffect::ControlPointOfLane(int laneIndex) const {
    switch (std::clamp(laneIndex, 0, 3)) {
        case 0:
            return leftMostStartBezier;
        case 1:
            return midLeftStartBezier;
        case 2:
            return midRightStartBezier;
        default:
            return rightMostStartBezier;
    }
}

Vector3 GhostSendOverEffect::CubicBezier(Vector3 start, Vector3 control, Vector3 target,
                                         float t) {
    float u = 1.0f - t;
    return start * (u * u * u) + control * (3.0f * u * u * t) + control * (3.0f * u * t * t) +
           target * (t * t * t);
}

void GhostSendOverEffect::CommenceEffect(Vector3 targetPosition, int laneIndex) {
    if (!effectPool) return;
    Vector3 start = transform().position();
    SendOverParticle* particle = effectPool->GetObjectComponent();
    if (!particle) return;
    particle->transform().SetPosition(start);
    // Each flight keeps its own watch, so overlapping flights all go back to the pool.
    StartCoroutine(IeFlight(Engine::Ref<SendOverParticle>(particle), start,
                            ControlPointOfLane(laneIndex), targetPosition));
}

Engine::Coroutine GhostSendOverEffect::IeFlight(Engine::Ref<SendOverParticle> particle,
                                                Vector3 start, Vector3 control, Vector3 target) {
    float flightTime = std::max(0.0f, (particle ? particle->duration : 0.0f) - effectStayDuration);
    float elapsed = 0.0f;
    while (elapsed < flightTime) {
        co_await Engine::NextFrame{};
        if (!particle) break;
        elapsed += Engine::Time::deltaTime();
        float eased = Evaluate(tweenType, elapsed / flightTime);
        particle->transform().SetPosition(CubicBezier(start, control, target, eased));
    }
    if (!particle) {
        Engine::Log::Warning("particle system is null!");
        co_return;
    }
    particle->transform().SetPosition(target);
    if (_effectReachedAction) _effectReachedAction(particle->transform().position());
    while (particle && particle->IsPlaying())
        co_await Engine::WaitForEndOfFrame{};
    if (particle) particle->gameObject().SetActive(false);
}

}  // namespace Corvane::Gameplay
