/*
 * Flies pooled particles along a curve and reports where they arrive. Start reads the effect's
 * duration from a borrowed particle; CommenceEffect then launches one flight per call,
 * OnEffectReached tells the listener, and a coroutine waits for the particle to finish before
 * switching it off. The particle travels as a parameter through these steps, so flights share no
 * state.
 */
#include "game/match/play/GhostSendOverEffect.h"

#include <algorithm>

#include "engine/core/Log.h"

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
        // This is the whole duration, flight and stay together. It replaces any value given to
        // SetEffectDuration before this frame.
        _effectDuration = particle->duration;
        effectPool->ReturnObject(&particle->gameObject());
    }
}

Vector3 GhostSendOverEffect::ControlPointOfLane(int laneIndex) const {
    // Lane numbers outside 0 to 3 use the nearest outer lane's point.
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

void GhostSendOverEffect::CommenceEffect(Vector3 targetPosition, int laneIndex) {
    if (!effectPool) return;
    Vector3 start = transform().position();
    SendOverParticle* particle = effectPool->GetObjectComponent();
    if (!particle) return;
    particle->transform().SetPosition(start);
    Vector3 control = ControlPointOfLane(laneIndex);
    // The flight ends effectStayDuration before the particle does: a 2.0 second effect with a 0.3
    // stay flies for 1.7. A particle shorter than the stay gets a flight time of 0, not a negative
    // one.
    float flightTime = std::max(0.0f, particle->duration - effectStayDuration);
    Engine::Ref<SendOverParticle> flying(particle);
    // The completion callback runs later, when this object or the particle may be gone, so it
    // holds references that can be tested.
    Engine::Ref<GhostSendOverEffect> self(this);
    // Each flight keeps its own watch, so overlapping flights all go back to the pool.
    Engine::Tween::MoveAlong(&particle->gameObject(),
                             Engine::BezierPath(start, control, control, targetPosition),
                             flightTime)
        .SetEase(tweenType)
        .SetOnComplete([self, flying] {
            if (self) self->OnEffectReached(flying);
        });
}

void GhostSendOverEffect::OnEffectReached(Engine::Ref<SendOverParticle> particle) {
    if (!particle) {
        Engine::Log::Warning("particle system is null!");
        return;
    }
    if (_effectReachedAction) _effectReachedAction(particle->transform().position());
    StartCoroutine(IeWaitForFinish(particle));
}

Engine::Coroutine GhostSendOverEffect::IeWaitForFinish(Engine::Ref<SendOverParticle> particle) {
    // The particle can disappear between frames, so it is tested on each pass and once more after
    // the loop.
    while (particle && particle->IsPlaying())
        co_await Engine::WaitForEndOfFrame{};
    if (particle) particle->gameObject().SetActive(false);
}

}  // namespace Corvane::Gameplay
