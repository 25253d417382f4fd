#pragma once
// What a finished combo sends. Both phones count both players' combos, but only the phone of
// the combo's owner sends ghosts for it; in a bot match this phone also sends the bot's. How
// many, and the message to both phones, is the spawner's business.

#include <cstdint>

#include "game/match/play/IComboOwner.h"
#include "game/match/play/IGhostSendOverReceiver.h"
#include "game/match/play/IMatchSession.h"
#include "game/match/play/MatchMessageRouter.h"

namespace Corvane::Gameplay {

class ComboGhostSender final : public IComboOwner {
  public:
    IMatchSession* session = nullptr;
    IGhostSendOverReceiver* ghostSpawner = nullptr;

    ComboGhostSender() = default;
    ComboGhostSender(const ComboGhostSender&) = delete;
    ComboGhostSender& operator=(const ComboGhostSender&) = delete;
    ~ComboGhostSender() override;

    void OnPlayerComboEnded(uint8_t comboCounter, bool isLocalPlayer) override;
    void OnLocalPlayerComboEnded(uint8_t comboCounter);
    void OnOpponentPlayerComboEnded(uint8_t comboCounter);

    // Routes "GhostSendOverBehaviour" from either phone to the spawner, while this lives.
    void RegisterMessageHandlers(MatchMessageRouter& router);

    // Finished combos of more than one kill, per side (match statistics).
    int FinishedCombos(bool isLocalPlayer) const {
        return isLocalPlayer ? _localCombos : _opponentCombos;
    }

  private:
    MatchMessageRouter* _router = nullptr;
    int _localCombos = 0;
    int _opponentCombos = 0;
};

}  // namespace Corvane::Gameplay
