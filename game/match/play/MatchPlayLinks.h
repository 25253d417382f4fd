#pragma once
// Holds what ties the play rules to the board and to the other phone for one match: the
// message router (received messages go in here), the sender (the room client's, or one that
// keeps messages on this phone), and the board behind the play rules' small interfaces. It
// also names every play component of the scene, so the match set-up and tools find them.

#include <memory>

#include "engine/core/Component.h"
#include "game/match/play/ComboGhostSender.h"
#include "game/match/play/GameSceneSession.h"
#include "game/match/play/GhostSpawnerLink.h"
#include "game/match/play/LaneManagerLanes.h"
#include "game/match/play/LocalMessageSender.h"
#include "game/match/play/MatchMessageRouter.h"

namespace Corvane::Gameplay {

class PlayersManager;
class OccultGateManager;
class MatchEndSequence;
class ComboManager;
class GhostSendOverEffect;
namespace UI {
class GameUiManager;
class GameStartTimer;
class InGameTimer;
class ComboBar;
}  // namespace UI

class MatchPlayLinks : public Engine::Component {
  public:
    MatchPlayLinks();

    MatchMessageRouter& Router() { return _router; }
    // The room client's sender when one is set, else the local one.
    IMatchMessageSender& Sender() { return _networkSender ? *_networkSender : _localSender; }
    LocalMessageSender& LocalSender() { return _localSender; }
    void SetNetworkSender(IMatchMessageSender* sender) { _networkSender = sender; }
    void SetStampSource(LocalMessageSender::StampSource stamp) { _stamp = std::move(stamp); }

    GameSceneSession session;
    LaneManagerLanes lanes;
    GhostSpawnerLink spawnerLink;
    ComboGhostSender comboSender;

    PlayersManager* players = nullptr;
    OccultGateManager* gates = nullptr;
    MatchEndSequence* endSequence = nullptr;
    UI::GameUiManager* gameUi = nullptr;
    UI::GameStartTimer* startTimer = nullptr;
    UI::InGameTimer* matchClock = nullptr;
    UI::ComboBar* comboBar = nullptr;
    ComboManager* localCombo = nullptr;
    ComboManager* opponentCombo = nullptr;
    GhostSendOverEffect* localGhostSendOverEffect = nullptr;
    GhostSendOverEffect* opponentGhostSendOverEffect = nullptr;

    // The play half of the match set-up: the gate layouts, then both players' hit points and
    // loadouts.
    void CommencePlay(Core::WeaponType localWeaponType, Core::WeaponType opponentWeaponType,
                      int localWeaponLevel, int opponentWeaponLevel);
    // For set-ups that leave out either half (the board's local starter): what is missing,
    // with the default loadout.
    void CommencePlayIfNotDone();
    bool Commenced() const;

  private:
    MatchMessageRouter _router;
    LocalMessageSender::StampSource _stamp;
    LocalMessageSender _localSender;
    IMatchMessageSender* _networkSender = nullptr;
};

}  // namespace Corvane::Gameplay
