#pragma once
// The blast power-up, set off where its power-up bullet hit: it kills the ghosts of the
// activating side whose colliders lie within the configured radius (never the other side's),
// and draws its picture larger at higher weapon levels.

#include <cstdint>

#include "engine/physics/Physics2D.h"
#include "game/powerups/WeaponPowerUpEffect.h"

namespace Corvane::Gameplay::PowerUps {

class EctoBlastEffect : public WeaponPowerUpEffect {
  public:
    uint32_t ghostLayerMask = Physics::PhysicsLayers::Mask(Physics::PhysicsLayers::Ghost);
    float scaleForMinDistance = 1.0f;
    float scaleForMaxDistance = 1.2f;
    Engine::Transform* blastPicture = nullptr;  // unset: the object itself

    void SetupDependencies(PlayerBehaviour* behaviour, bool isLocalPlayer, int weaponLevel,
                           float lagOffset) override;
    void ActivateBehaviour() override;

    float EffectiveRadius() const { return _effectiveRadius; }
    static float PictureScale(float scaleForMin, float scaleForMax, int weaponLevel);

  private:
    float _effectiveRadius = 0.0f;
    LaneManager* _laneManager = nullptr;
};

}  // namespace Corvane::Gameplay::PowerUps
