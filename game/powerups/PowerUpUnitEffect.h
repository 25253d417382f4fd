#pragma once
// Base of the small visuals that ride on single ghosts while a power-up holds them. The ghost's
// death is reported to it (it then ends early); whenever it is hidden it tells whoever set the
// finished-callback, normally the ghost it rode on.

#include <functional>

#include "engine/core/Component.h"
#include "game/match/board/IGhostEffects.h"

namespace Corvane::Gameplay::Units {
class Ghost;
}

namespace Corvane::Gameplay::PowerUps {

class PowerUpUnitEffect : public Engine::Component, public Units::IPowerUpUnitEffect {
  public:
    using FinishedAction = std::function<void(PowerUpUnitEffect*)>;

    bool GhostKilled = false;

    void SetOnEffectFinished(FinishedAction action) { _onEffectFinishedAction = std::move(action); }

    virtual void ActivateEffect(float effectDuration, Units::Ghost& ghost);
    void OnGhostKilled() override;
    void OnDisable() override;

  protected:
    FinishedAction _onEffectFinishedAction;
};

}  // namespace Corvane::Gameplay::PowerUps
