/*
 * Runs the ice as one coroutine that steps through three particle stages, with exactly one shown
 * at a time. A single timer spans the first two stages, and the ghost's death cuts both short
 * through the GhostKilled flag.
 */
#include "game/powerups/QuantumFreezeUnitEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/ui/ParticleEffect.h"

namespace Corvane::Gameplay::PowerUps {

void QuantumFreezeUnitEffect::ActivateEffect(float effectDuration, Units::Ghost& ghost) {
    // The base call clears GhostKilled, which a reused object may still carry from its last ghost.
    // It must precede the coroutine, or the new ice would break at once.
    PowerUpUnitEffect::ActivateEffect(effectDuration, ghost);
    StopCoroutine(_sequence);
    _sequence = StartCoroutine(IeIce(effectDuration));
}

void QuantumFreezeUnitEffect::ShowOnly(Stage stage) {
    _stage = stage;
    auto show = [](Core::ParticleEffect* ps, bool on) {
        if (!ps) return;
        ps->gameObject().SetActive(on);
        if (on) ps->Play();
    };
    show(initStatePS, stage == Stage::Frozen);
    show(shakingStatePS, stage == Stage::Cracking);
    show(breakStatePS, stage == Stage::Shattering);
}

Engine::Coroutine QuantumFreezeUnitEffect::IeIce(float duration) {
    ShowOnly(Stage::Frozen);
    // A 4 s freeze with a ratio of 0.5 cracks at 2 s and shatters at 4 s.
    float crackTime = duration * ratioForShakeActivation;
    float timer = 0.0f;
    while (timer < crackTime && !GhostKilled) {
        co_await Engine::NextFrame{};
        timer += Engine::Time::deltaTime();
    }
    ShowOnly(Stage::Cracking);
    // A ghost killed while frozen still shows the crack for one frame.
    if (GhostKilled) co_await Engine::NextFrame{};
    while (timer < duration && !GhostKilled) {
        co_await Engine::NextFrame{};
        timer += Engine::Time::deltaTime();
    }
    ShowOnly(Stage::Shattering);
    while (breakStatePS && breakStatePS->IsAlive(true))
        co_await Engine::NextFrame{};
    gameObject().SetActive(false);
}

}  // namespace Corvane::Gameplay::PowerUps
