#include "game/match/play/MatchPlayLinks.h"

#include "game/match/play/OccultGateManager.h"
#include "game/match/play/PlayersManager.h"

namespace Corvane::Gameplay {

MatchPlayLinks::MatchPlayLinks()
    : _localSender(_router, [this] { return _stamp ? _stamp() : 0; }) {}

void MatchPlayLinks::CommencePlay(Core::WeaponType localWeaponType,
                                  Core::WeaponType opponentWeaponType, int localWeaponLevel,
                                  int opponentWeaponLevel) {
    _commenced = true;
    if (gates) gates->OccultGateSetup();
    if (players)
        players->PlayersDataSetup(localWeaponType, opponentWeaponType, localWeaponLevel,
                                  opponentWeaponLevel);
}

}  // namespace Corvane::Gameplay

namespace Corvane::Gameplay {

void MatchPlayLinks::CommencePlayIfNotDone() {
    if (!_commenced) CommencePlay(Core::WeaponType::Default, Core::WeaponType::Default, 1, 1);
}

}  // namespace Corvane::Gameplay
