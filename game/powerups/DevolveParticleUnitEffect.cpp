/*
 * Runs one ghost's bubble as a coroutine: show the bubble, wait, burst and push the ghost, then
 * switch the object off when the burst has played.
 */
#include "game/powerups/DevolveParticleUnitEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/match/board/Ghost.h"
#include "game/ui/ParticleEffect.h"

namespace Corvane::Gameplay::PowerUps {

void DevolveParticleUnitEffect::ActivateEffect(float effectDuration, Units::Ghost& ghost) {
    PowerUpUnitEffect::ActivateEffect(effectDuration, ghost);
    _ghost = &ghost;
    // An earlier sequence still running would push the new ghost at the wrong time and switch the
    // object off under the new bubble.
    StopCoroutine(_sequence);
    _sequence = StartCoroutine(IeBubble(effectDuration));
}

Engine::Coroutine DevolveParticleUnitEffect::IeBubble(float duration) {
    _burst = false;
    if (bubblePS) {
        bubblePS->gameObject().SetActive(true);
        bubblePS->Play();
    }
    if (burstPS) burstPS->gameObject().SetActive(false);
    float burstLength = burstPS ? burstPS->system.settings().duration : 0.0f;
    // With a freeze of 2 seconds and a burst of 0.5 the wait is 1.5. A burst as long as the freeze
    // or longer leaves no wait, and the bubble bursts at once.
    float burstTime = duration - burstLength;
    float timer = 0.0f;
    while (timer < burstTime && !GhostKilled) {
        co_await Engine::NextFrame{};
        timer += Engine::Time::deltaTime();
    }
    _burst = true;
    // A dead ghost's pooled object may already walk as another ghost: push only our own.
    if (!GhostKilled)
        if (Units::Ghost* ghost = _ghost.get()) ghost->KnockBackGhost(knockbackDist);
    if (bubblePS) bubblePS->gameObject().SetActive(false);
    if (burstPS) {
        burstPS->gameObject().SetActive(true);
        burstPS->Play();
        // Switching the object off earlier would cut the burst short.
        while (burstPS->IsAlive(true))
            co_await Engine::NextFrame{};
    }
    _ghost.reset();
    gameObject().SetActive(false);
}

}  // namespace Corvane::Gameplay::PowerUps
