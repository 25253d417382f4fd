/*
 * Runs the handshake before a match, sets up both sides and handles departures from the room.
 * SignalSceneSwitched either starts a bot match at once or begins a coroutine that polls the
 * shared GlobalPun flags; both paths end in CommenceGame. CommenceGame reads the loadouts from the
 * room or the stored properties, passes them to the players manager and starts the spawner last.
 * Room events are registered only while the component is enabled, and the session's ongoing flag
 * together with the running coroutine decides whether a disconnection matters.
 */
#include "game/net/GamePhotonManager.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/core/EngineRandom.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SeededRandom.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/match/board/GameScene.h"
#include "game/match/board/GhostSpawner.h"
#include "game/match/board/SceneSiblings.h"
#include "game/match/play/OccultGateManager.h"
#include "game/match/play/PlayersManager.h"
#include "game/net/GlobalPun.h"

namespace Corvane::Gameplay {

namespace {
std::string FormatTime(double seconds) {
    // The buffer size bounds the write, and three decimals keep the milliseconds: 12.3456 becomes
    // "12.346".
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}
}  // namespace

GamePhotonManager::GamePhotonManager() {
    networkTime = &LocalNetworkTime::Default();
}

void GamePhotonManager::Init(const SetUpLinks& links, Engine::Rooms::RoomClient* room) {
    // Replaces all the link fields at once, including any set earlier, so a null clock has to be
    // replaced again afterwards. The room comes last because SetRoomClient may start listening
    // immediately.
    static_cast<SetUpLinks&>(*this) = links;
    if (!networkTime) networkTime = &LocalNetworkTime::Default();
    SetRoomClient(room);
}

void GamePhotonManager::Awake() {
    // Only links still null are searched for, so those handed over by Init take precedence.
    if (!playerManagerInst) playerManagerInst = FindSceneSibling<PlayersManager>(*this);
    if (!occultGateManagerInst) occultGateManagerInst = FindSceneSibling<OccultGateManager>(*this);
    if (!ghostSpawnerInst) ghostSpawnerInst = FindSceneSibling<GhostSpawner>(*this);
}

void GamePhotonManager::OnEnable() {
    Listen();
}

void GamePhotonManager::OnDisable() {
    StopListening();
}

void GamePhotonManager::OnDestroy() {
    // Does nothing when OnDisable has already removed the handlers, since the tokens are then
    // zero.
    StopListening();
    _roomClient = nullptr;
}

void GamePhotonManager::SetRoomClient(Engine::Rooms::RoomClient* client) {
    if (client == _roomClient) return;
    // The handlers must come off the old client before the pointer changes, as their tokens belong
    // to that client. A disabled component only stores the new client, and OnEnable registers
    // later.
    StopListening();
    _roomClient = client;
    if (isActiveAndEnabled()) Listen();
}

void GamePhotonManager::Listen() {
    // A non-zero _disconnectedToken stands for all three registrations, so a repeated call cannot
    // add the handlers twice.
    if (!_roomClient || _disconnectedToken) return;
    _leftPlayerToken = _roomClient->PlayerLeftRoom.Add(
        [this](const Engine::Rooms::Player& player) { OnPlayerLeftRoom(player); });
    _leftRoomToken = _roomClient->LeftRoom.Add([this] { OnLeftRoom(); });
    _disconnectedToken = _roomClient->Disconnected.Add(
        [this](Engine::Rooms::DisconnectCause cause) { OnDisconnected(cause); });
}

void GamePhotonManager::StopListening() {
    if (_roomClient && _disconnectedToken) {
        _roomClient->PlayerLeftRoom.Remove(_leftPlayerToken);
        _roomClient->LeftRoom.Remove(_leftRoomToken);
        _roomClient->Disconnected.Remove(_disconnectedToken);
    }
    // Cleared even without a client, so the next Listen is not mistaken for a repeat.
    _leftPlayerToken = _leftRoomToken = _disconnectedToken = 0;
}

// Finds the app's instance on first need and keeps it. It is given this room client only if it has
// none, so a connection it already holds is not replaced.
GlobalPun* GamePhotonManager::Pun() {
    if (!globalPun) globalPun = GlobalPun::Instance();
    if (globalPun && !globalPun->RoomClient() && _roomClient) globalPun->SetRoomClient(_roomClient);
    return globalPun;
}

// ---- readiness ------------------------------------------------------------------------------

void GamePhotonManager::SignalSceneSwitched() {
    _selfReadyAtScene = true;
    bool bot = session && session->IsBotMatch();
    // A bot match without a room uses only a listener that was handed over and does not look up
    // the app's instance.
    GlobalPun* pun = (bot && !_roomClient) ? globalPun : Pun();
    if (pun) {
        // The local time and flag are stored before anything is sent, because the readiness check
        // needs both sides' flags on the same object.
        pun->LocalPlayerReadyTime = networkTime->Time();
        pun->SelfReady = true;
    }
    if (bot) {
        StartAsBotMatch();
        return;
    }
    if (!_roomClient || !pun) {
        Engine::Log::Warning("GamePhotonManager: no room service; waiting for the opponent");
        return;
    }
    pun->RaiseOpponentReadyFlag(networkTime->Time());
    // A handshake still running is stopped first; two at once could each call CommenceGame.
    StopCoroutine(_readinessCheck);
    _readinessCheck = StartCoroutine(IeReadinessCheck());
}

void GamePhotonManager::StartAsBotMatch() {
    double now = networkTime->Time();
    if (ghostSpawnerInst) {
        ghostSpawnerInst->LocalPlayerReadyTime = now;
        // The bot counts as ready a little earlier than the player: at time 100 a draw of 2 gives
        // 98.
        ghostSpawnerInst->OpponentReadyTime = now - Engine::EngineRandom::Range(1, 4);
    }
    _opponentReadyAtScene = true;
    CommenceGame();
}

Engine::Coroutine GamePhotonManager::IeReadinessCheck() {
    bool firstRound = true;
    while (true) {
        GlobalPun* pun = Pun();
        // The flags are not accepted on the first pass, so a handshake between two players takes
        // at least one frame. The empty-room test below does run on that pass and can start a bot
        // match straight away.
        if (!firstRound && pun && pun->OpponentReady && pun->SelfReady) {
            if (ghostSpawnerInst) {
                ghostSpawnerInst->LocalPlayerReadyTime = pun->LocalPlayerReadyTime;
                ghostSpawnerInst->OpponentReadyTime = pun->OpponentReadyTime;
            }
            Engine::Log::Info("Local player ready time = " + FormatTime(pun->LocalPlayerReadyTime));
            Engine::Log::Info("Opponent player ready time = " + FormatTime(pun->OpponentReadyTime));
            _opponentReadyAtScene = true;
            CommenceGame();
            co_return;
        }
        firstRound = false;
        const Engine::Rooms::RoomInfo* room = _roomClient ? _roomClient->CurrentRoom() : nullptr;
        // A count of one or less means only this phone is left. The listener is told before
        // StartAsBotMatch, so it hears of the change before the set-up runs.
        if (_roomClient && _roomClient->InRoom() && room && room->PlayerCount() <= 1) {
            Engine::Log::Info("GamePhotonManager: the opponent left before the match; bot match");
            Scene::GameScene::B = true;
            if (onTurnedIntoBotMatch) onTurnedIntoBotMatch();
            StartAsBotMatch();
            co_return;
        }
        co_await Engine::NextFrame{};
    }
}

// ---- set-up ---------------------------------------------------------------------------------

PlayerLoadout GamePhotonManager::DrawBotLoadout(int creationTimestamp, int localWeaponLevel) {
    // The order of draws is part of the result: the discarded ones move the generator on, and
    // removing one would change the later values for the same stamp. The level comes from the
    // second draw in the tutorial, the sixth when weapon and character are both drawn, and the
    // fourth when both are stored.
    PlayerLoadout bot;
    Engine::SeededRandom g(creationTimestamp);
    (void)g.Next(0, 100);
    if (Engine::PlayerPrefs::GetString("PhotonId") == "Tutorial match") {
        bot.weaponType = Core::WeaponType::Default;
        bot.characterType = Core::CharacterType::WizKid;
    } else {
        (void)g.Next(0, 9);
        (void)g.Next(0, 8);
        if (Engine::PlayerPrefs::HasKey("CachedBotWeaponType")) {
            std::string stored = Engine::PlayerPrefs::GetString("CachedBotWeaponType");
            // An unreadable stored name falls back to a fixed type without drawing, so the level
            // draw is the same as for a readable one.
            if (!PhotonHashtableHelper::ParseWeaponType(stored, bot.weaponType)) {
                Engine::Log::Warning("Stored bot weapon '" + stored + "' is no weapon type");
                bot.weaponType = Core::WeaponType::Default;
            }
        } else {
            bot.weaponType = static_cast<Core::WeaponType>(g.Next(0, 9));
        }
        if (Engine::PlayerPrefs::HasKey("CachedBotCharacter")) {
            std::string stored = Engine::PlayerPrefs::GetString("CachedBotCharacter");
            if (!PhotonHashtableHelper::ParseCharacterType(stored, bot.characterType)) {
                Engine::Log::Warning("Stored bot character '" + stored + "' is no character type");
                bot.characterType = Core::CharacterType::Teddy;
            }
        } else {
            bot.characterType = static_cast<Core::CharacterType>(g.Next(0, 8));
        }
    }
    // Keeps the bot near the player's level and within 1 to 5. For a level 2 player a draw of 3
    // gives 3; for level 1 a draw of 1 gives 0, raised to 1; for level 5 a draw of 4 gives 7,
    // lowered to 5.
    bot.weaponLevel = std::clamp(g.Next(1, 5) + localWeaponLevel - 2, 1, 5);
    bot.name = Engine::PlayerPrefs::GetString("CachedBotName");
    return bot;
}

void GamePhotonManager::CommenceGame() {
    Engine::Log::Info("%%Commence Game");
    _commenced = true;
    if (occultGateManagerInst) occultGateManagerInst->OccultGateSetup();

    const Engine::Rooms::RoomInfo* room = _roomClient ? _roomClient->CurrentRoom() : nullptr;
    PhotonProperties localProps =
        _roomClient
            ? PhotonHashtableHelper::FromRoomProperties(_roomClient->LocalPlayer().CustomProperties)
            : localPlayerProperties;
    PhotonProperties roomProps =
        room ? PhotonHashtableHelper::FromRoomProperties(room->CustomProperties) : roomProperties;
    // The local side is filled first because the bot's level below is derived from the local
    // weapon level.
    _local.weaponLevel = PhotonHashtableHelper::GetPlayerWeaponLevel(localProps);
    _local.weaponType = PhotonHashtableHelper::GetPlayerWeaponType(localProps);
    _local.characterType = PhotonHashtableHelper::GetPlayerCharacterType(localProps);
    if (_roomClient) _local.name = _roomClient->LocalPlayer().NickName;

    std::vector<Engine::Rooms::Player> others =
        _roomClient ? _roomClient->PlayerListOthers() : std::vector<Engine::Rooms::Player>{};
    // Only the first other player in the room is used as the opponent; with nobody else there, the
    // loadout is drawn.
    if (!others.empty()) {
        PhotonProperties props =
            PhotonHashtableHelper::FromRoomProperties(others.front().CustomProperties);
        _opponent.weaponLevel = PhotonHashtableHelper::GetPlayerWeaponLevel(props);
        _opponent.weaponType = PhotonHashtableHelper::GetPlayerWeaponType(props);
        _opponent.characterType = PhotonHashtableHelper::GetPlayerCharacterType(props);
        _opponent.name = others.front().NickName;
    } else {
        _opponent = DrawBotLoadout(PhotonHashtableHelper::GetServerCreationTimestamp(roomProps),
                                   _local.weaponLevel);
    }

    // From here a disconnection counts as losing a running match, see OnDisconnected.
    if (session) session->SetGameOngoing(true);
    if (playerManagerInst) {
        playerManagerInst->SetOpponentName(_opponent.name);
        playerManagerInst->PlayersDataSetup(_local.weaponType, _opponent.weaponType,
                                            _local.weaponLevel, _opponent.weaponLevel);
        playerManagerInst->PlayersAvatarSetup(_local.characterType, _opponent.characterType);
    }
    // Both loadouts are complete by now, so the callback can read them through the accessors.
    // Spawning comes last, after the players have been set up.
    if (onGameReadyUiUpdate) onGameReadyUiUpdate();
    if (ghostSpawnerInst) ghostSpawnerInst->OnGameReadyForSpawning();
}

// ---- leaving --------------------------------------------------------------------------------

void GamePhotonManager::OnPlayerLeftRoom(const Engine::Rooms::Player& otherPlayer) {
    const Engine::Rooms::RoomInfo* room = _roomClient ? _roomClient->CurrentRoom() : nullptr;
    Engine::Log::Info("GamePhotonManager: " + otherPlayer.NickName + " left the room");
    // Needs the room's own count, so without room information the departure is only logged.
    if (room && room->PlayerCount() == 1 && playerManagerInst)
        playerManagerInst->OnOpponentLeftGame();
}

void GamePhotonManager::OnLeftRoom() {
    if (_onLeftRoomAction) _onLeftRoomAction();
}

void GamePhotonManager::OnDisconnected(Engine::Rooms::DisconnectCause cause) {
    bool ongoing = session && session->GameOngoing();
    // Waiting for an opponent over a connection that is gone would wait for ever: the
    // handshake ends the same way as the match.
    bool handshaking = _readinessCheck.IsRunning();
    if (!ongoing && !handshaking) return;
    Engine::Log::Warning(std::string("GamePhotonManager: disconnected (") +
                         Engine::Rooms::DisconnectCauseName(cause) + ")");
    // Both states are cleared before the message appears. Leaving calls Disconnect, and a further
    // disconnection event then finds neither a match nor a handshake and returns without a second
    // message.
    StopCoroutine(_readinessCheck);
    if (session) session->SetGameOngoing(false);
    ShowDisconnectedMessage();
}

void GamePhotonManager::ShowDisconnectedMessage() {
    // The dialog may run the action much later, so it holds a reference and checks that the
    // component still exists.
    Engine::Ref<GamePhotonManager> self(this);
    auto leave = [self] {
        if (self) self->OnLeaveGame();
    };
    if (dialogs) {
        dialogs->ShowMessage("InGame/InGameDcHeader", "InGame/InGameDcMsg", leave);
        return;
    }
    // Nobody to press the button: leave straight away.
    Engine::Log::Warning("InGame/InGameDcHeader: InGame/InGameDcMsg");
    leave();
}

void GamePhotonManager::OnLeaveGame() {
    // The connection is closed before the menu loads, whichever way the menu is reached.
    LeaveRoom();
    if (loadMenuScene)
        loadMenuScene();
    else
        Engine::SceneManager::LoadScene("MenuScene");
}

void GamePhotonManager::LeaveRoom() {
    if (_roomClient) _roomClient->Disconnect();
}

}  // namespace Corvane::Gameplay
