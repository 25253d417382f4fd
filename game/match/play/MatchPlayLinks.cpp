/*
 * Starts the play half of a match through the linked managers, either in full or only where a half
 * is still missing.
 */
#include "game/match/play/MatchPlayLinks.h"

#include "game/match/play/OccultGateManager.h"
#include "game/match/play/PlayersManager.h"

namespace Corvane::Gameplay {

// The stamp source is looked up at each call, so it can be set after construction; until then the
// stamp is 0.
MatchPlayLinks::MatchPlayLinks()
    : _localSender(_router, [this] { return _stamp ? _stamp() : 0; }) {}

void MatchPlayLinks::CommencePlay(Core::WeaponType localWeaponType,
                                  Core::WeaponType opponentWeaponType, int localWeaponLevel,
                                  int opponentWeaponLevel) {
    // Runs unconditionally, so a second call draws a new gate layout.
    if (gates) gates->OccultGateSetup();
    if (players)
        players->PlayersDataSetup(localWeaponType, opponentWeaponType, localWeaponLevel,
                                  opponentWeaponLevel);
}

void MatchPlayLinks::CommencePlayIfNotDone() {
    // Each half is checked on its own, so one that is done keeps its layout or loadout.
    if (gates && !gates->IsSetUp()) gates->OccultGateSetup();
    if (players && !players->IsSetUp())
        players->PlayersDataSetup(Core::WeaponType::Default, Core::WeaponType::Default, 1, 1);
}

bool MatchPlayLinks::Commenced() const {
    // A missing manager counts as done, so a match without gates can still be commenced.
    return (!gates || gates->IsSetUp()) && (!players || players->IsSetUp());
}

}  // namespace Corvane::Gameplay
