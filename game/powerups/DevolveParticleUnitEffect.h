#pragma once
// The bubble around a devolved ghost: it holds the ghost, bursts just before the freeze ends
// (so the burst plays out over the freeze's last part) and knocks the ghost back then; a ghost
// that dies earlier makes it burst at once, with nothing left to push.

#include "engine/core/Object.h"
#include "game/powerups/PowerUpUnitEffect.h"

namespace Corvane::Core {
class ParticleEffect;
}

namespace Corvane::Gameplay::PowerUps {

class DevolveParticleUnitEffect : public PowerUpUnitEffect {
  public:
    Core::ParticleEffect* bubblePS = nullptr;
    Core::ParticleEffect* burstPS = nullptr;
    float knockbackDist = 1.0f;

    void ActivateEffect(float effectDuration, Units::Ghost& ghost) override;
    bool Burst() const { return _burst; }

  private:
    Engine::Coroutine IeBubble(float duration);

    Engine::Ref<Units::Ghost> _ghost;
    Engine::CoroutineHandle _sequence;
    bool _burst = false;
};

}  // namespace Corvane::Gameplay::PowerUps
