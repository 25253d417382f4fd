/*
 * Checks on each update whether the players are set up, then writes the fixed weapon and level
 * into both characters once; one that is not a PlayerCharacter is skipped for good.
 */
#include "game/powerups/PowerUpLoadoutOverride.h"

#include "game/match/play/PlayersManager.h"
#include "game/match/shooting/PlayerCharacter.h"

namespace Corvane::Gameplay::PowerUps {

void PowerUpLoadoutOverride::Update() {
    if (_applied || !players || !players->IsSetUp()) return;
    _applied = true;
    if (auto* local = dynamic_cast<PlayerCharacter*>(players->localPlayerCharacter))
        local->SetupPlayerData(localWeapon, localWeaponLevel, true);
    if (auto* opponent = dynamic_cast<PlayerCharacter*>(players->opponentPlayerCharacter))
        opponent->SetupPlayerData(opponentWeapon, opponentWeaponLevel, false);
}

}  // namespace Corvane::Gameplay::PowerUps
