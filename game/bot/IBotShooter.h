#pragma once
// How the bot fires: the same single-lane shot that replays a remote opponent's shots, and
// what it needs to know of its own shooter (weapon and whether its power-up runs).

#include "common/records/SharedTypes.h"

namespace Corvane::Gameplay {

class IBotShooter {
  public:
    virtual ~IBotShooter() = default;
    virtual void PlayerShootAtGhostBehaviour(bool isLocalPlayer, int laneIndex,
                                             float lagOffset) = 0;
    virtual Core::WeaponType WeaponType(bool isLocalPlayer) const = 0;
    virtual bool IsPowerUpActive(bool isLocalPlayer) const = 0;
};

}  // namespace Corvane::Gameplay
