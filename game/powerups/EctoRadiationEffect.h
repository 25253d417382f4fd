#pragma once
// The radiation power-up: homing bolts from where it starts at the configured number (rounded
// down) of the activating side's ghosts nearest to it. Each bolt's kill goes through the
// shooting behaviour with this weapon's type, so it never feeds a combo; a bolt whose ghost is
// already gone cancels that side's combo. The effect object stays until its last bolt is gone.

#include <vector>

#include "engine/core/Object.h"
#include "game/powerups/WeaponPowerUpEffect.h"

namespace Corvane::Gameplay {
class Bullet;
}
namespace Corvane::Gameplay::Units {
class Ghost;
}

namespace Corvane::Gameplay::PowerUps {

class EctoRadiationBullet;

class EctoRadiationEffect : public WeaponPowerUpEffect {
  public:
    void SetupDependencies(PlayerBehaviour* behaviour, bool isLocalPlayer, int weaponLevel,
                           float lagOffset) override;
    void ActivateBehaviour() override;
    void OnLifeSpanEnds() override;
    void OnBulletReachedGhost(Units::Ghost* ghostTarget, Core::WeaponType powerUpType);

    int UnitsToAffect() const { return _unitsToAffect; }
    // Picks count ghosts by distance to a point, nearest first (earlier in the list on ties).
    static std::vector<Units::Ghost*> PickNearest(std::vector<Units::Ghost*> candidates,
                                                  Engine::Vector2 from, int count);

  private:
    Engine::Coroutine IeHideAfterBolts();

    int _unitsToAffect = 0;
    std::vector<Engine::Ref<Bullet>> _bullets;
    LaneManager* _laneManager = nullptr;
    Engine::CoroutineHandle _hiding;
};

}  // namespace Corvane::Gameplay::PowerUps
