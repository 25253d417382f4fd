#pragma once
// Base of every pooled effect object. Each showing restarts its timed life: wait a moment (so
// whoever took it from the pool can set it up first), let an optional lead-in particle effect
// play out, act once, then wait and let an optional closing particle effect play out before
// hiding, which hands the object back to its pool. An effect that ends itself turns
// autoOffEffects off.

#include <string_view>

#include "common/records/SharedTypes.h"
#include "engine/core/Component.h"

namespace Corvane::Core {
class ParticleEffect;
}

namespace Corvane::Gameplay::PowerUps {

class EffectsManager;

class TemporaryEffect : public Engine::Component {
  public:
    Core::ParticleEffect* activationDependentPS = nullptr;
    Core::ParticleEffect* disablingDependentPS = nullptr;
    bool autoOffEffects = true;
    float preActivationCheckDelay = 0.0f;
    float preDisablingCheckDelay = 0.0f;

    void Awake() override;
    void OnEnable() override;

    virtual void ActivateBehaviour() {}
    virtual void OnLifeSpanEnds();

    // The sound an effect plays for a weapon (DualShot sounds like the default gun).
    static const char* SoundFor(Core::WeaponType weaponType);
    void PlaySound(Core::WeaponType weaponType);

    bool LifeSequenceRunning() const { return _lifeSequence.IsRunning(); }
    EffectsManager* Effects() const { return _effectsManager; }
    void SetEffectsManager(EffectsManager* manager) { _effectsManager = manager; }

  protected:
    Engine::Coroutine IeLifeSequence();
    static bool StillPlaying(const Core::ParticleEffect* effect);

    Engine::CoroutineHandle _lifeSequence;
    EffectsManager* _effectsManager = nullptr;
};

}  // namespace Corvane::Gameplay::PowerUps
