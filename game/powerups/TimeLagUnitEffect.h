#pragma once
// The mist around a slowed ghost, shown for the slow's duration or until the ghost dies.

#include "game/powerups/PowerUpUnitEffect.h"

namespace Corvane::Core {
class ParticleEffect;
}

namespace Corvane::Gameplay::PowerUps {

class TimeLagUnitEffect : public PowerUpUnitEffect {
  public:
    Core::ParticleEffect* mistParticle = nullptr;

    void ActivateEffect(float effectDuration, Units::Ghost& ghost) override;

  private:
    Engine::Coroutine IeMist(float duration);
    Engine::CoroutineHandle _sequence;
};

}  // namespace Corvane::Gameplay::PowerUps
