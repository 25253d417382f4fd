#pragma once
// Takes the match from "scene ready" to its set-up and answers the room's callbacks while it
// runs. Against another phone it signals readiness and waits, frame by frame, until the
// opponent's readiness is known (both phones then hold the same two ready times with the roles
// swapped, so both derive the same start time and seeds); should the room empty first, the
// match becomes a bot match. In a bot match the two ready times are made up locally and the
// match starts at once; the bot's loadout is drawn from a generator seeded with the room's
// creation stamp, with the weapon and character the menu stored taking precedence.
//
// Leaving: the opponent leaving mid-match is a win by disconnection; this phone losing its
// connection ends the match without an upload, tells the player and returns to the menu.

#include <functional>
#include <string>

#include "common/records/SharedTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/platform/rooms/RoomClient.h"
#include "game/match/board/INetworkTime.h"
#include "game/match/board/ISceneSwitchedHandler.h"
#include "game/match/play/IMatchDialogs.h"
#include "game/match/play/IMatchSession.h"
#include "game/net/PhotonHashtableHelper.h"

namespace Corvane::Gameplay {

class GhostSpawner;
class GlobalPun;
class OccultGateManager;
class PlayersManager;

// One side's loadout as the set-up decided it.
struct PlayerLoadout {
    Core::WeaponType weaponType = Core::WeaponType::Default;
    int weaponLevel = 1;
    Core::CharacterType characterType = Core::CharacterType::ShrineMaid;
    std::string name;
};

// What the set-up works with, handed over once by the match builder before the first frame.
struct SetUpLinks {
    PlayersManager* playerManagerInst = nullptr;
    OccultGateManager* occultGateManagerInst = nullptr;
    GhostSpawner* ghostSpawnerInst = nullptr;
    IMatchSession* session = nullptr;
    INetworkTime* networkTime = nullptr;  // null: the local stand-in clock
    IMatchDialogs* dialogs = nullptr;
    // The readiness listener; unset, the app's instance.
    GlobalPun* globalPun = nullptr;
    // Without a room connection, the room's and the local player's custom properties as
    // matchmaking set them; with one, they are read from the room.
    PhotonProperties roomProperties;
    PhotonProperties localPlayerProperties;
};

// Its collaborators are the fields of the SetUpLinks base, handed over in one go with the room
// connection (none: a bot match).
class GamePhotonManager : public Engine::Component,
                          public ISceneSwitchedHandler,
                          public SetUpLinks {
  public:
    GamePhotonManager();
    void Init(const SetUpLinks& links, Engine::Rooms::RoomClient* room);

    Core::WeaponType defaultWpnType = Core::WeaponType::Default;                 // not used
    Core::CharacterType defaultCharacterType = Core::CharacterType::ShrineMaid;  // not used
    // Told once both players are set up (names on the match screen).
    std::function<void()> onGameReadyUiUpdate;
    // Told when the room empties during the handshake and the bot takes the opponent's side.
    std::function<void()> onTurnedIntoBotMatch;
    // Goes to the menu; unset, loads "MenuScene".
    std::function<void()> loadMenuScene;

    // The room connection of an ordinary match; it must outlive this component or be unset.
    void SetRoomClient(Engine::Rooms::RoomClient* client);
    Engine::Rooms::RoomClient* RoomClient() const { return _roomClient; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void SignalSceneSwitched() override;
    void CommenceGame();
    void LeaveRoom();
    void OnLeaveGame();
    void SetOnLeftRoomAction(std::function<void()> action) {
        _onLeftRoomAction = std::move(action);
    }

    // ---- room callbacks ----
    void OnPlayerLeftRoom(const Engine::Rooms::Player& otherPlayer);
    void OnLeftRoom();
    void OnDisconnected(Engine::Rooms::DisconnectCause cause);

    // The bot's loadout for a room creation stamp and the local weapon level.
    static PlayerLoadout DrawBotLoadout(int creationTimestamp, int localWeaponLevel);

    const PlayerLoadout& LocalLoadout() const { return _local; }
    const PlayerLoadout& OpponentLoadout() const { return _opponent; }
    bool SelfReadyAtScene() const { return _selfReadyAtScene; }
    bool OpponentReadyAtScene() const { return _opponentReadyAtScene; }
    bool Commenced() const { return _commenced; }
    bool WaitingForOpponent() const { return _readinessCheck.IsRunning(); }

  private:
    GlobalPun* Pun();
    void StartAsBotMatch();
    Engine::Coroutine IeReadinessCheck();
    void Listen();
    void StopListening();
    void ShowDisconnectedMessage();

    std::function<void()> _onLeftRoomAction;
    bool _selfReadyAtScene = false;
    bool _opponentReadyAtScene = false;
    bool _commenced = false;
    PlayerLoadout _local, _opponent;
    Engine::Rooms::RoomClient* _roomClient = nullptr;
    int _leftPlayerToken = 0, _leftRoomToken = 0, _disconnectedToken = 0;
    Engine::CoroutineHandle _readinessCheck;
};

}  // namespace Corvane::Gameplay
