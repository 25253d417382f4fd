#pragma once
// Takes the match from "scene ready" to its set-up. In a bot match the two ready times are
// made up locally and the match starts at once; the bot's loadout is drawn from a generator
// seeded with the room's creation stamp, with the weapon and character the menu stored taking
// precedence. The set-up lays out the gates, sets up both players and starts the spawner.
// The room handshake of matches against another phone builds on this class.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "game/backend/records/SharedTypes.h"
#include "game/match/board/INetworkTime.h"
#include "game/match/board/ISceneSwitchedHandler.h"
#include "game/match/play/IMatchSession.h"
#include "game/net/PhotonHashtableHelper.h"

namespace Corvane::Gameplay {

class GhostSpawner;
class OccultGateManager;
class PlayersManager;

// One side's loadout as the set-up decided it.
struct PlayerLoadout {
    Core::WeaponType weaponType = Core::WeaponType::Default;
    int weaponLevel = 1;
    Core::CharacterType characterType = Core::CharacterType::ShrineMaid;
    std::string name;
};

class GamePhotonManager : public Engine::Component, public ISceneSwitchedHandler {
  public:
    Core::WeaponType defaultWpnType = Core::WeaponType::Default;                 // not used
    Core::CharacterType defaultCharacterType = Core::CharacterType::ShrineMaid;  // not used
    PlayersManager* playerManagerInst = nullptr;
    OccultGateManager* occultGateManagerInst = nullptr;
    GhostSpawner* ghostSpawnerInst = nullptr;
    IMatchSession* session = nullptr;
    INetworkTime* networkTime = &LocalNetworkTime::Default();
    // The room's and the local player's custom properties (set by matchmaking).
    PhotonProperties roomProperties;
    PhotonProperties localPlayerProperties;
    // Told once both players are set up (names on the match screen).
    std::function<void()> onGameReadyUiUpdate;

    void Awake() override;
    void SignalSceneSwitched() override;
    void CommenceGame();
    void SetOnLeftRoomAction(std::function<void()> action) {
        _onLeftRoomAction = std::move(action);
    }
    void OnLeftRoom();

    // The bot's loadout for a room creation stamp and the local weapon level.
    static PlayerLoadout DrawBotLoadout(int creationTimestamp, int localWeaponLevel);

    const PlayerLoadout& LocalLoadout() const { return _local; }
    const PlayerLoadout& OpponentLoadout() const { return _opponent; }
    bool SelfReadyAtScene() const { return _selfReadyAtScene; }
    bool OpponentReadyAtScene() const { return _opponentReadyAtScene; }

  private:
    std::function<void()> _onLeftRoomAction;
    bool _selfReadyAtScene = false;
    bool _opponentReadyAtScene = false;
    PlayerLoadout _local, _opponent;
};

}  // namespace Corvane::Gameplay
