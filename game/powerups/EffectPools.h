#pragma once
// The pools of effect objects, each keyed by the weapon whose power-up it serves.

#include "common/records/SharedTypes.h"
#include "game/core/ObjectPool.h"
#include "game/powerups/PowerUpUnitEffect.h"
#include "game/powerups/WeaponPowerUpEffect.h"

namespace Corvane::Gameplay::PowerUps {

class WeaponPowerUpEffectPool : public Core::ObjectPool<WeaponPowerUpEffect> {
  public:
    using Core::ObjectPool<WeaponPowerUpEffect>::ObjectPool;
    Core::WeaponType weaponType = Core::WeaponType::Default;
};

class PowerUpUnitEffectPool : public Core::ObjectPool<PowerUpUnitEffect> {
  public:
    using Core::ObjectPool<PowerUpUnitEffect>::ObjectPool;
    Core::WeaponType weaponType = Core::WeaponType::Default;
};

// The ghost-death visual: an effect object that plays and hides itself.
class GhostDestroyEffectPool : public Core::ObjectPool<TemporaryEffect> {
  public:
    using Core::ObjectPool<TemporaryEffect>::ObjectPool;
};

}  // namespace Corvane::Gameplay::PowerUps
