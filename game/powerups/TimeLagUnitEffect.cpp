/*
 * Plays the mist on a slowed ghost as one coroutine per activation, and switches the object off
 * once the last particles are gone.
 */
#include "game/powerups/TimeLagUnitEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/ui/ParticleEffect.h"

namespace Corvane::Gameplay::PowerUps {

void TimeLagUnitEffect::ActivateEffect(float effectDuration, Units::Ghost& ghost) {
    PowerUpUnitEffect::ActivateEffect(effectDuration, ghost);
    // Activating again replaces the running sequence; left alive, the older one would stop the
    // mist and deactivate the object too early.
    StopCoroutine(_sequence);
    _sequence = StartCoroutine(IeMist(effectDuration));
}

Engine::Coroutine TimeLagUnitEffect::IeMist(float duration) {
    if (mistParticle) mistParticle->Play();
    float timer = 0.0f;
    while (!GhostKilled && timer < duration) {
        co_await Engine::WaitForEndOfFrame{};
        timer += Engine::Time::deltaTime();
    }
    if (mistParticle) {
        mistParticle->Stop();
        while (mistParticle->IsAlive(true))
            co_await Engine::NextFrame{};
    }
    gameObject().SetActive(false);
}

}  // namespace Corvane::Gameplay::PowerUps
