#pragma once
// What a ghost needs from the match's effects: a death visual, the small power-up visuals that
// ride on single ghosts, and its sounds. The effects manager of the power-up framework
// implements it; until then a ghost without one simply shows and plays nothing.

#include <string_view>

#include "common/records/SharedTypes.h"
#include "engine/core/Math.h"

namespace Corvane::Gameplay::Units {

class Ghost;

// A power-up visual attached to one ghost.
class IPowerUpUnitEffect {
  public:
    virtual ~IPowerUpUnitEffect() = default;
    virtual void OnGhostKilled() = 0;
};

class IGhostEffects {
  public:
    virtual ~IGhostEffects() = default;
    // Shows the ghost-death visual at the given point.
    virtual void ShowGhostOnDestroyEffect(Engine::Vector3 position) = 0;
    // Starts the weapon's unit visual at the point for the duration; null when there is none.
    // The effect reports its end through ghost.OnAffectedUnitEffectFinished.
    virtual IPowerUpUnitEffect* ActivateUnitEffect(Core::WeaponType weaponType,
                                                   Engine::Vector3 position, float effectDuration,
                                                   Ghost& ghost) = 0;
    virtual void PlaySfx(std::string_view sfxName) = 0;
};

}  // namespace Corvane::Gameplay::Units
