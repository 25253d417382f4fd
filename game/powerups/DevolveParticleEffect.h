#pragma once
// The devolving power-up: the configured number (rounded up) of the activating side's ghosts
// nearest their barrier stand still for freezeDuration seconds, each in a bubble that bursts at
// the end and knocks its ghost back toward the portal.

#include "game/powerups/WeaponPowerUpEffect.h"

namespace Corvane::Gameplay::PowerUps {

class DevolveParticleEffect : public WeaponPowerUpEffect {
  public:
    float freezeDuration = 2.0f;

    void SetupDependencies(PlayerBehaviour* behaviour, bool isLocalPlayer, int weaponLevel,
                           float lagOffset) override;
    void ActivateBehaviour() override;

  private:
    LaneManager* _laneManager = nullptr;
};

}  // namespace Corvane::Gameplay::PowerUps
