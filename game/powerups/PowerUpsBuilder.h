#pragma once
// Adds the power-ups to an assembled match (the board, the play rules and shooting on one
// root): the effects manager with a pool of effect objects for every power-up weapon, the
// unit visuals of the freeze, the slow and the devolve, the ghost-death visual, the power-up
// bullets of the blast and the radiation next to shooting's bullet pools, and the starter
// shooting hands charged power-ups to. It can also give both players fixed loadouts, so any
// pairing of weapons can be played (headless runs, balance reports, tests).

#include <optional>

#include "common/records/SharedTypes.h"
#include "game/powerups/EffectsManager.h"

namespace Engine {
class GameObject;
}

namespace Corvane::Gameplay::PowerUps {

class PowerUpStarter;

struct PowerUpLoadouts {
    Core::WeaponType localWeapon = Core::WeaponType::Default;
    Core::WeaponType opponentWeapon = Core::WeaponType::Default;
    int localWeaponLevel = 1;
    int opponentWeaponLevel = 1;
};

struct PowerUpsOptions {
    // Given: once the match set-up has set up both players, they carry these weapons instead.
    std::optional<PowerUpLoadouts> loadouts;
    int effectsPerPool = 2;
};

// What a match's power-ups did, per side, for reports.
struct PowerUpReport {
    PowerUpStats local;
    PowerUpStats opponent;
};

class PowerUpsBuilder {
  public:
    // On a root that has them already, only the loadouts (if given) are added.
    static EffectsManager* AddTo(Engine::GameObject* root, const PowerUpsOptions& options = {});
    static PowerUpReport Report(const EffectsManager& effects);

  private:
    static void AddLoadouts(Engine::GameObject* root, const PowerUpLoadouts& loadouts);
};

}  // namespace Corvane::Gameplay::PowerUps
