#pragma once
// The shooter of one side as the hit-point keeper sets it up at the start of a match.

#include "common/records/SharedTypes.h"

namespace Corvane::Gameplay {

class IPlayerCharacter {
  public:
    virtual ~IPlayerCharacter() = default;
    virtual void SetupPlayerData(Core::WeaponType weaponType, int weaponLevel,
                                 bool isLocalPlayer) = 0;
};

}  // namespace Corvane::Gameplay
