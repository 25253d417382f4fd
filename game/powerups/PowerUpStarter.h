#pragma once
// Starts a charged power-up where shooting hands it over: at once at the shooter, aimed from
// the muzzle at the next shot's target, as a power-up bullet fired at that target, or in place
// where such a bullet hit. It takes the weapon's effect object from the effects manager,
// places and sets it up, plays the activation sound and resets the shooter's charge. Without
// an effect pool for the weapon nothing starts and the charge stays full.

#include "common/records/SharedTypes.h"
#include "engine/core/Component.h"
#include "game/match/shooting/IPowerUpUsage.h"

namespace Corvane::Gameplay {
class PlayerBehaviour;
}

namespace Corvane::Gameplay::PowerUps {

class EffectsManager;

class PowerUpStarter : public Engine::Component, public IPowerUpUsage {
  public:
    PlayerBehaviour* playerBehaviour = nullptr;
    EffectsManager* effectsManager = nullptr;

    void Awake() override;

    void CommencePowerUpUsage(bool isLocalPlayer, float lagOffset) override;
    void CommencePowerUpUsageDirectional(bool isLocalPlayer, Engine::Transform* directionTarget,
                                         float lagOffset) override;
    void CommencePowerUpUsageBulletBased(bool isLocalPlayer, Units::Ghost* targetGhost,
                                         float lagOffset) override;
    void CommencePowerUpUsageInPlace(bool isLocalPlayer, Engine::Vector2 spawnPosition) override;

    // The activation sound of a weapon; DualShot has none.
    static const char* ActivationSound(Core::WeaponType weaponType);
    void PlaySound(Core::WeaponType weaponType);
};

}  // namespace Corvane::Gameplay::PowerUps
