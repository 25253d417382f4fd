#pragma once
// The slowing power-up: every ghost of the activating side walks at slowDownMultiplier of its
// speed for the configured seconds. The multiplier is kept obscured in memory and re-keyed
// every 0.5 to 1.5 s while the effect is shown, so a memory scanner cannot find and change it.

#include <cstdint>

#include "game/powerups/WeaponPowerUpEffect.h"

namespace Corvane::Gameplay::PowerUps {

// A float kept XOR-ed with a key that changes; reads give back the stored value.
class ObscuredFloat {
  public:
    explicit ObscuredFloat(float value = 0.0f) { Set(value); }
    void Set(float value);
    float Get() const;
    void Rekey(uint32_t newKey);
    uint32_t RawBits() const { return _hidden; }

  private:
    uint32_t _key = 0x5A17C3E9u;
    uint32_t _hidden = 0;
};

class TimeLagEffect : public WeaponPowerUpEffect {
  public:
    ObscuredFloat slowDownMultiplier{0.5f};

    void OnEnable() override;
    void SetupDependencies(PlayerBehaviour* behaviour, bool isLocalPlayer, int weaponLevel,
                           float lagOffset) override;
    void ActivateBehaviour() override;

  private:
    Engine::Coroutine IeRekey();

    LaneManager* _laneManager = nullptr;
    Engine::CoroutineHandle _rekey;
};

}  // namespace Corvane::Gameplay::PowerUps
