#pragma once
// Runs both players' gates: lays out their machines at the start of a match (each phone draws
// its own player's layout and tells the other phone; a bot's is drawn here), and passes barrier
// hits on to the gate of the side that was hit.

#include "engine/core/Component.h"
#include "game/match/play/IBoardLanes.h"
#include "game/match/play/IMatchMessageSender.h"
#include "game/match/play/IMatchSession.h"
#include "game/match/play/MatchMessageRouter.h"
#include "game/match/play/OccultGate.h"

namespace Corvane::Gameplay {

namespace UI {
class GameUiManager;
}

class OccultGateManager : public Engine::Component {
  public:
    OccultGate* localPlayerOccultGate = nullptr;
    OccultGate* opponentPlayerOccultGate = nullptr;
    UI::GameUiManager* gameUiManagerInst = nullptr;
    IBoardLanes* laneManager = nullptr;
    IMatchSession* session = nullptr;
    IMatchMessageSender* messageSender = nullptr;

    void OccultGateSetup();
    bool IsSetUp() const { return _setUp; }
    void OnLocalPlayerDamaged(bool damagedOnRight);
    void OnOpponentPlayerDamaged(bool damagedOnRight);
    void GetOpponentOccultGates(bool stunnerOnRight);
    void OnOpponentGateGetDamaged(bool damagedOnOpponentRight);
    // Spent machines of one player's gate (0 to 2).
    int DestroyedOccultMachine(bool localPlayer) const;

    void RegisterMessageHandlers(MatchMessageRouter& router);

  private:
    bool _setUp = false;
    void LayOutGate(OccultGate* gate, bool stunnerOnRight, bool isLocalPlayer);
};

}  // namespace Corvane::Gameplay
