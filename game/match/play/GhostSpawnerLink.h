/*
 * Hands finished combos and received ghost messages to the board's spawner, translating the
 * message details into the board's own type. Without a spawner both calls do nothing.
 */
#pragma once
// The board's spawner behind the sent-over side of the combo rules.

#include "game/match/board/GhostSpawner.h"
#include "game/match/play/IGhostSendOverReceiver.h"

namespace Corvane::Gameplay {

class GhostSpawnerLink final : public IGhostSendOverReceiver {
  public:
    // The spawner is not owned and must stay alive while it is set here.
    explicit GhostSpawnerLink(GhostSpawner* spawner = nullptr) : _spawner(spawner) {}
    void SetSpawner(GhostSpawner* spawner) { _spawner = spawner; }

    void SpawnGhostAfterCombo(int comboCounter, bool isLocalPlayer) override {
        if (_spawner) _spawner->SpawnGhostAfterCombo(comboCounter, isLocalPlayer);
    }
    void GhostSendOverBehaviour(uint8_t ghostAmount, const MessageInfo& info) override {
        if (!_spawner) return;
        // The two info types are separate, so a field added to both must also be copied here to
        // reach the spawner.
        MatchMessageInfo boardInfo;
        boardInfo.hasSender = info.hasSender;
        boardInfo.senderIsLocal = info.senderIsLocal;
        boardInfo.serverTimestamp = info.serverTimestamp;
        _spawner->GhostSendOverBehaviour(ghostAmount, boardInfo);
    }

  private:
    GhostSpawner* _spawner;
};

}  // namespace Corvane::Gameplay
