/*
 * Drives the timed life of a pooled effect as a single coroutine, restarted on each enable, that
 * calls the virtual ActivateBehaviour once and then OnLifeSpanEnds. Subclasses can still change
 * the closing delay while acting, because it is read afterwards.
 */
#include "game/powerups/TemporaryEffect.h"

#include "engine/core/GameObject.h"
#include "game/match/board/SceneSiblings.h"
#include "game/match/shooting/Bullet.h"
#include "game/powerups/EffectsManager.h"
#include "game/ui/ParticleEffect.h"

namespace Corvane::Gameplay::PowerUps {

void TemporaryEffect::Awake() {
    // A manager already given through SetEffectsManager is kept.
    if (!_effectsManager) _effectsManager = FindSceneSibling<EffectsManager>(*this);
}

void TemporaryEffect::OnEnable() {
    StopCoroutine(_lifeSequence);
    _lifeSequence = StartCoroutine(IeLifeSequence());
}

bool TemporaryEffect::StillPlaying(const Core::ParticleEffect* effect) {
    // A null or inactive effect counts as finished, so it cannot hold up the sequence. A looping
    // one holds it until it is stopped or hidden.
    return effect && effect->gameObject().activeInHierarchy() && effect->IsAlive(true);
}

Engine::Coroutine TemporaryEffect::IeLifeSequence() {
    if (preActivationCheckDelay > 0.0f)
        co_await Engine::WaitForSeconds{preActivationCheckDelay};
    else
        co_await Engine::NextFrame{};
    while (StillPlaying(activationDependentPS))
        co_await Engine::NextFrame{};
    ActivateBehaviour();
    // From here on, hiding is left to whoever turned the flag off.
    if (!autoOffEffects) co_return;
    if (preDisablingCheckDelay > 0.0f)
        co_await Engine::WaitForSeconds{preDisablingCheckDelay};
    else
        co_await Engine::NextFrame{};
    while (StillPlaying(disablingDependentPS))
        co_await Engine::NextFrame{};
    OnLifeSpanEnds();
}

void TemporaryEffect::OnLifeSpanEnds() {
    gameObject().SetActive(false);
}

const char* TemporaryEffect::SoundFor(Core::WeaponType weaponType) {
    // A power-up sounds as its weapon's shot does.
    return Bullet::ShotSfx(weaponType);
}

void TemporaryEffect::PlaySound(Core::WeaponType weaponType) {
    if (_effectsManager) _effectsManager->PlaySfx(SoundFor(weaponType));
}

}  // namespace Corvane::Gameplay::PowerUps
