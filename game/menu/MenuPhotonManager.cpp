/*
 * Turns the room client's events into the menu's own actions and keeps trying to connect for a
 * limited time. CommenceConnectionToMaster starts the attempt, Update reconnects or notices
 * success, and a coroutine counts down to failure. _awaitingMaster is the state they share: it is
 * true only while an attempt is open. Once connected, the room calls report through the same
 * actions, whether the client refuses at once or an event brings the failure later.
 */
#include "game/menu/MenuPhotonManager.h"

#include "engine/core/Log.h"

namespace Corvane::Menu {

using Engine::Rooms::Value;

void MenuPhotonManager::Awake() {
    if (!_client) SetClient(DefaultClient);
}

void MenuPhotonManager::OnDestroy() {
    StopListening();
}

void MenuPhotonManager::SetClient(Engine::Rooms::RoomClient* client) {
    // The tokens belong to the old client, so its handlers come off before the pointer changes.
    // The handlers also capture this, which is why OnDestroy removes them too.
    StopListening();
    _client = client;
    Listen();
}

void MenuPhotonManager::Listen() {
    if (!_client) return;
    auto* c = _client;
    _tokens[0] = c->Disconnected.Add(
        [this](Engine::Rooms::DisconnectCause cause) { OnDisconnected(cause); });
    _tokens[1] = c->JoinedRoom.Add([this] {
        const auto* room = CurrentRoom();
        // Joining a room that already holds another player means it is full at once: a count of 1
        // runs the joined action, a count of 2 the filled one.
        if (room && room->PlayerCount() >= 2) {
            if (_roomFilledAction) _roomFilledAction();
        } else if (_joinedRoomAction) {
            _joinedRoomAction();
        }
    });
    _tokens[2] = c->PlayerEnteredRoom.Add([this](const Engine::Rooms::Player&) {
        if (_roomFilledAction) _roomFilledAction();
    });
    _tokens[3] = c->CreatedRoom.Add([this](const std::string& name) {
        if (_roomCreatedAction) _roomCreatedAction(name);
    });
    _tokens[4] = c->JoinRoomFailed.Add([this](Engine::Rooms::ErrorCode, const std::string& why) {
        Engine::Log::Warning("Join room failed: " + why);
        if (_joinRoomFailedAction) _joinRoomFailedAction();
    });
    _tokens[5] = c->CreateRoomFailed.Add([this](Engine::Rooms::ErrorCode, const std::string& why) {
        Engine::Log::Warning("Create room failed: " + why);
        if (_roomCreationFailedAction) _roomCreationFailedAction();
    });
}

void MenuPhotonManager::StopListening() {
    if (!_client) return;
    _client->Disconnected.Remove(_tokens[0]);
    _client->JoinedRoom.Remove(_tokens[1]);
    _client->PlayerEnteredRoom.Remove(_tokens[2]);
    _client->CreatedRoom.Remove(_tokens[3]);
    _client->JoinRoomFailed.Remove(_tokens[4]);
    _client->CreateRoomFailed.Remove(_tokens[5]);
}

void MenuPhotonManager::CommenceConnectionToMaster(const Engine::Rooms::ConnectSettings& settings) {
    // Cleared first so that a connection lost from now on is reported again after an earlier
    // wanted disconnect.
    _disconnectWillingly = false;
    if (!_client) {
        Engine::Log::Error("MenuPhotonManager: no room service");
        StopConnectionWatch();
        // With no client the failure is still reported through the usual action, after the same
        // wait as a real attempt.
        _watch = StartCoroutine(IeConnectionWatch());
        return;
    }
    if (_client->IsConnectedAndReady() && _client->IsTimeSynced()) {
        // An existing connection is reported before this call returns, so the actions must be set
        // beforehand.
        if (_connectedToMasterAction) _connectedToMasterAction();
        return;
    }
    _settings = settings;
    // Connects only from the disconnected state; an attempt already under way is left to finish.
    // The settings are kept for Update's retries.
    if (_client->State() == Engine::Rooms::ClientState::Disconnected) _client->Connect(settings);
    StopConnectionWatch();
    // Set after StopConnectionWatch, which would clear it again.
    _awaitingMaster = true;
    _watch = StartCoroutine(IeConnectionWatch());
}

// Ready means welcomed with the clock in sync: the room's creation stamp is read from it.
void MenuPhotonManager::Update() {
    if (!_awaitingMaster || !_client) return;
    if (_client->State() == Engine::Rooms::ClientState::Disconnected) {
        _client->Connect(_settings);
    } else if (_client->IsConnectedAndReady() && _client->IsTimeSynced()) {
        _awaitingMaster = false;
        // The countdown ends before the action runs, so success can't be followed by a late
        // failure.
        StopConnectionWatch();
        if (_connectedToMasterAction) _connectedToMasterAction();
    }
}

Engine::Coroutine MenuPhotonManager::IeConnectionWatch() {
    for (int step = 0; step < ConnectionWatchSteps; ++step)
        co_await Engine::WaitForFixedUpdate{};
    _awaitingMaster = false;
    // The handle is dropped before the action, so an action that starts a new attempt neither
    // tries to stop this coroutine nor has its new handle overwritten.
    _watch = {};
    if (_connectToMasterFailedAction) _connectToMasterFailedAction();
}

void MenuPhotonManager::StopConnectionWatch() {
    if (_watch.IsRunning()) StopCoroutine(_watch);
    _watch = {};
    _awaitingMaster = false;
}

void MenuPhotonManager::OnDisconnected(Engine::Rooms::DisconnectCause cause) {
    if (_disconnectWillingly) return;
    // ENet reports an unreachable server at once; the watch decides when to give up on it.
    if (_awaitingMaster && (cause == Engine::Rooms::DisconnectCause::ExceptionOnConnect ||
                            cause == Engine::Rooms::DisconnectCause::ClientTimeout))
        return;
    StopConnectionWatch();
    if (_suddenDisconnectAction) _suddenDisconnectAction(cause);
}

void MenuPhotonManager::DisconnectFromMaster() {
    // Set before Disconnect, so the event that follows is not taken for a sudden loss.
    _disconnectWillingly = true;
    _awaitingMaster = false;
    if (_client) _client->Disconnect();
}

void MenuPhotonManager::CreateRoom() {
    if (!_client) return;
    Engine::Rooms::RoomOptions options;
    options.MaxPlayers = 2;
    options.IsVisible = false;
    // The stamp comes from the server's clock, which is why the connection counts as ready only
    // once the time is synced.
    options.CustomRoomProperties = {{"creationTimestamp", Value(_client->ServerTimestamp())}};
    if (!_client->CreateRoom(options) && _roomCreationFailedAction) _roomCreationFailedAction();
}

void MenuPhotonManager::JoinRoom(const std::string& roomName) {
    if (!_client) return;
    // A false result means the request was refused at once; a later refusal arrives through
    // JoinRoomFailed and runs the same action.
    if (!_client->JoinRoom(roomName) && _joinRoomFailedAction) _joinRoomFailedAction();
}

void MenuPhotonManager::CloseRoom() {
    if (_client && _client->InRoom()) _client->SetRoomOpen(false);
}

const Engine::Rooms::RoomInfo* MenuPhotonManager::CurrentRoom() const {
    return _client ? _client->CurrentRoom() : nullptr;
}

}  // namespace Corvane::Menu
