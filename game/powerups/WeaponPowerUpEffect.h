#pragma once
// The effect object of one power-up weapon. Whoever starts it hands it the shooting behaviour,
// the activating side, the weapon's level and the lag of the shot that started it (and, for an
// aimed start, the target) before its life sequence acts. The opponent's board is drawn upside
// down, so the optional rotational pivot turns by 180 degrees for that side.

#include "engine/core/Object.h"
#include "game/powerups/TemporaryEffect.h"

namespace Engine {
class Transform;
}

namespace Corvane::Gameplay {
class PlayerBehaviour;
class LaneManager;
}  // namespace Corvane::Gameplay

namespace Corvane::Gameplay::PowerUps {

class WeaponPowerUpEffect : public TemporaryEffect {
  public:
    Engine::Transform* rotationalPivot = nullptr;

    PlayerBehaviour* playerBehaviour = nullptr;
    bool IsLocalPlayer = true;
    float LagOffset = 0.0f;
    int CurrentLevel = 1;
    Engine::Transform* TargetTransform = nullptr;
    bool TargetTransformSet = false;

    void OnEnable() override;

    virtual void SetupDependencies(PlayerBehaviour* behaviour, bool isLocalPlayer, int weaponLevel,
                                   float lagOffset);
    virtual void SetupTarget(Engine::Transform* targetTransform);

    // The configured strength of a power-up at a level.
    float EffectValue(Core::WeaponType powerUpType, int level) const;

  protected:
    LaneManager* Lanes() const;
};

}  // namespace Corvane::Gameplay::PowerUps
