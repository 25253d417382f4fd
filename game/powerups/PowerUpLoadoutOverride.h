#pragma once
// Gives both players fixed weapons once the match set-up has set them up (the set-up itself
// takes the loadouts from the room's properties). It acts once, before any ghost can be
// killed, so both charges start from zero.

#include "common/records/SharedTypes.h"
#include "engine/core/Component.h"

namespace Corvane::Gameplay {
class PlayersManager;
}

namespace Corvane::Gameplay::PowerUps {

class PowerUpLoadoutOverride : public Engine::Component {
  public:
    PlayersManager* players = nullptr;
    Core::WeaponType localWeapon = Core::WeaponType::Default;
    Core::WeaponType opponentWeapon = Core::WeaponType::Default;
    int localWeaponLevel = 1;
    int opponentWeaponLevel = 1;

    void Update() override;
    bool Applied() const { return _applied; }

  private:
    bool _applied = false;
};

}  // namespace Corvane::Gameplay::PowerUps
