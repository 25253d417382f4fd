#pragma once
// The menu's thin wrapper over the room service: it connects with the player's nickname and
// properties, creates and joins rooms, and turns the service's callbacks into the eight the
// matchmaking listens to. A connection that is not ready after 20 s of fixed steps is reported
// through _connectToMasterFailedAction; a disconnection the client asked for is never
// reported as sudden. The connection itself outlives the menu (the match plays over it).

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/platform/rooms/RoomClient.h"

namespace Corvane::Menu {

class MenuPhotonManager : public Engine::Component {
  public:
    static constexpr int ConnectionWatchSteps = 1000;  // 20 s of 0.02 s fixed steps

    // The room connection the menu uses unless one is set (the composition root's).
    static inline Engine::Rooms::RoomClient* DefaultClient = nullptr;

    std::function<void()> _connectedToMasterAction;
    std::function<void()> _connectToMasterFailedAction;
    std::function<void(Engine::Rooms::DisconnectCause)> _suddenDisconnectAction;
    std::function<void()> _joinedRoomAction;
    std::function<void()> _joinRoomFailedAction;
    std::function<void()> _roomFilledAction;
    std::function<void(const std::string&)> _roomCreatedAction;
    std::function<void()> _roomCreationFailedAction;
    bool _disconnectWillingly = false;

    void SetClient(Engine::Rooms::RoomClient* client);
    Engine::Rooms::RoomClient* Client() const { return _client; }

    // Connects with the given nickname and properties and starts the watch; already connected
    // and ready, it reports the connection at once and leaves the properties as they were.
    void CommenceConnectionToMaster(const Engine::Rooms::ConnectSettings& settings);
    void StopConnectionWatch();
    bool ConnectionWatchRunning() const { return _watch.IsRunning(); }
    void DisconnectFromMaster();
    bool IsConnected() const { return _client && _client->IsConnected(); }
    bool IsConnectedAndReady() const { return _client && _client->IsConnectedAndReady(); }

    void CreateRoom();
    void CreateTutorialRoom() { CreateRoom(); }
    void JoinRoom(const std::string& roomName);
    // Nobody else may enter the current room any more.
    void CloseRoom();
    const Engine::Rooms::RoomInfo* CurrentRoom() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    Engine::Coroutine IeConnectionWatch();
    void Listen();
    void StopListening();
    void OnDisconnected(Engine::Rooms::DisconnectCause cause);

    Engine::Rooms::RoomClient* _client = nullptr;
    Engine::CoroutineHandle _watch;
    bool _awaitingMaster = false;
    Engine::Rooms::ConnectSettings _settings;
    int _tokens[6] = {};
};

}  // namespace Corvane::Menu
