#pragma once
// A pool of bullets of one kind: ordinary ones (Default) or one weapon's power-up bullet.

#include "game/core/ObjectPool.h"
#include "game/match/shooting/Bullet.h"

namespace Corvane::Gameplay {

class BulletPool : public Core::ObjectPool<Bullet> {
  public:
    using Core::ObjectPool<Bullet>::ObjectPool;
    Core::WeaponType representedPowerUp = Core::WeaponType::Default;
};

}  // namespace Corvane::Gameplay
