#pragma once
// The extra-shot power-up: for the configured seconds every shot of the activating player on
// this phone is followed by extraShot more shots at the same lane (at its next untargeted
// ghost); these are not announced to the other phone. The local character's glow marks the
// time. On the other phone only the countdown runs.

#include <cstdint>

#include "game/powerups/WeaponPowerUpEffect.h"

namespace Corvane::Gameplay::PowerUps {

class DualShotEffect : public WeaponPowerUpEffect {
  public:
    int extraShot = 1;
    float effectDuration = 0.0f;

    void SetupDependencies(PlayerBehaviour* behaviour, bool isLocalPlayer, int weaponLevel,
                           float lagOffset) override;
    void ActivateBehaviour() override;
    void AddListenerToOnShootGhost();
    void RemoveListenerToOnShootGhost();
    void OnPowerUpDeactivate();
    void ExtraShotAfterShootLogic(bool isLocal, int laneIndex);

    bool Listening() const { return _listenerToken >= 0; }

  private:
    PlayerBehaviour* _shooting = nullptr;
    int _listenerToken = -1;
    uint32_t _activation = 0;
};

}  // namespace Corvane::Gameplay::PowerUps
