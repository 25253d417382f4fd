#pragma once
// The app-wide listener for the readiness event. It lives for the whole run (a second instance
// removes itself), so an opponent's readiness that arrives while this phone is still loading
// its match scene is kept until the scene asks for it. It listens only while enabled.
//
// A detached listener serves one more phone in the same process (tests that play two phones
// at once); it is not the app's instance and never replaces it.

#include <optional>

#include "engine/core/Component.h"
#include "engine/platform/rooms/RoomClient.h"
#include "game/core/Singleton.h"

namespace Corvane::Gameplay {

class GlobalPun : public Core::Singleton<GlobalPun> {
  public:
    struct Detached {};

    GlobalPun() = default;
    explicit GlobalPun(Detached) : _detached(true) {}

    bool OpponentReady = false;
    bool SelfReady = false;
    double LocalPlayerReadyTime = 0.0;
    double OpponentReadyTime = 0.0;

    // The room connection whose events it hears (and through which it raises its own).
    void SetRoomClient(Engine::Rooms::RoomClient* client);
    Engine::Rooms::RoomClient* RoomClient() const { return _client; }

    // Clears both flags; a new search for a match starts from nothing.
    void ResetAllGlobalVar();
    // Stamps this phone's ready time with network now (as the match's clock reads it, when
    // given) and tells the other players.
    void RaiseOpponentReadyFlag(std::optional<double> networkNow = std::nullopt);
    void OnEvent(const Engine::Rooms::RoomEvent& roomEvent);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Listen();
    void StopListening();

    bool _detached = false;
    Engine::Rooms::RoomClient* _client = nullptr;
    int _eventToken = 0;
};

}  // namespace Corvane::Gameplay
