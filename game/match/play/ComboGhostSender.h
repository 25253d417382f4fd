#pragma once
// What a finished combo sends. Both phones count both players' combos, but only the phone of
// the combo's owner sends ghosts for it; in a bot match this phone also sends the bot's. The
// amount is the count above the minimum combo, broadcast so both phones queue the same ghosts.

#include <cstdint>
#include <functional>

#include "game/match/play/IComboOwner.h"
#include "game/match/play/IGhostSendOverReceiver.h"
#include "game/match/play/IMatchMessageSender.h"
#include "game/match/play/IMatchSession.h"
#include "game/match/play/MatchMessageRouter.h"

namespace Corvane::Gameplay {

class ComboGhostSender final : public IComboOwner {
  public:
    IMatchSession* session = nullptr;
    IMatchMessageSender* messageSender = nullptr;
    IGhostSendOverReceiver* ghostSpawner = nullptr;
    std::function<int32_t()> serverTimestamp;  // the room service's current stamp

    void OnPlayerComboEnded(uint8_t comboCounter, bool isLocalPlayer) override;
    void OnLocalPlayerComboEnded(uint8_t comboCounter);
    void OnOpponentPlayerComboEnded(uint8_t comboCounter);
    void SpawnGhostAfterCombo(uint8_t comboCounter, bool isLocalPlayer);
    void SendOverGhost(uint8_t numberOfGhost);

    ComboGhostSender() = default;
    ComboGhostSender(const ComboGhostSender&) = delete;
    ComboGhostSender& operator=(const ComboGhostSender&) = delete;
    ~ComboGhostSender() override;

    // Routes "GhostSendOverBehaviour" from either phone to the spawner, while this lives.
    void RegisterMessageHandlers(MatchMessageRouter& router);

    // Ghosts this phone has sent for each side (for match statistics).
    int GhostsSentByLocal() const { return _sentByLocal; }
    int GhostsSentByBot() const { return _sentByBot; }

  private:
    MatchMessageRouter* _router = nullptr;
    int _sentByLocal = 0;
    int _sentByBot = 0;
};

}  // namespace Corvane::Gameplay
