#pragma once
// The ice on a frozen ghost: frozen, then cracking once the configured share of the freeze has
// passed, then shattering at its end (or at once when the ghost dies).

#include "game/powerups/PowerUpUnitEffect.h"

namespace Corvane::Core {
class ParticleEffect;
}

namespace Corvane::Gameplay::PowerUps {

class QuantumFreezeUnitEffect : public PowerUpUnitEffect {
  public:
    enum class Stage { None, Frozen, Cracking, Shattering };

    Core::ParticleEffect* initStatePS = nullptr;
    Core::ParticleEffect* shakingStatePS = nullptr;
    Core::ParticleEffect* breakStatePS = nullptr;
    float ratioForShakeActivation = 0.5f;

    void ActivateEffect(float effectDuration, Units::Ghost& ghost) override;
    Stage CurrentStage() const { return _stage; }

  private:
    Engine::Coroutine IeIce(float duration);
    void ShowOnly(Stage stage);

    Engine::CoroutineHandle _sequence;
    Stage _stage = Stage::None;
};

}  // namespace Corvane::Gameplay::PowerUps
