#include "game/powerups/TemporaryEffect.h"

#include "engine/core/GameObject.h"
#include "game/match/board/SceneSiblings.h"
#include "game/powerups/EffectsManager.h"
#include "game/ui/ParticleEffect.h"

namespace Corvane::Gameplay::PowerUps {

void TemporaryEffect::Awake() {
    if (!_effectsManager) _effectsManager = FindSceneSibling<EffectsManager>(*this);
}

void TemporaryEffect::OnEnable() {
    StopCoroutine(_lifeSequence);
    _lifeSequence = StartCoroutine(IeLifeSequence());
}

bool TemporaryEffect::StillPlaying(const Core::ParticleEffect* effect) {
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
    using W = Core::WeaponType;
    switch (weaponType) {
        case W::Default:
        case W::DualShot:
            return "Default_Gun";
        case W::QuantumFreeze:
            return "Quantum_Freeze";
        case W::TimeLag:
            return "Time_Lag";
        case W::DevolveParticle:
            return "Devolve_Particle";
        case W::EctoBlast:
            return "Ecto_Blast";
        case W::LaserBeam:
            return "Laser_Beam";
        case W::EctoRadiation:
            return "Ecto_Radiation";
        case W::PhotonWave:
            return "Photon_Wave";
        case W::SingleNote:
            return "Single_Note";
    }
    return "Default_Gun";
}

void TemporaryEffect::PlaySound(Core::WeaponType weaponType) {
    if (_effectsManager) _effectsManager->PlaySfx(SoundFor(weaponType));
}

}  // namespace Corvane::Gameplay::PowerUps
