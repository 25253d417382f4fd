#pragma once
// The freezing power-up: every ghost of the activating side stands still for the configured
// seconds (each in ice), and no new ghost spawns on that side meanwhile.

#include "game/powerups/WeaponPowerUpEffect.h"

namespace Corvane::Gameplay {
class GhostSpawner;
}

namespace Corvane::Gameplay::PowerUps {

class QuantumFreezeEffect : public WeaponPowerUpEffect {
  public:
    void SetupDependencies(PlayerBehaviour* behaviour, bool isLocalPlayer, int weaponLevel,
                           float lagOffset) override;
    void ActivateBehaviour() override;

  private:
    LaneManager* _laneManager = nullptr;
    GhostSpawner* _ghostSpawner = nullptr;
};

}  // namespace Corvane::Gameplay::PowerUps
