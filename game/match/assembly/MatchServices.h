#pragma once
// The services of a match without a scene object of their own, kept on the match's root so
// they end with the scene: the network clock (the room's, or a local stand-in), the room
// messenger, and the bot that steps in when the room empties during the handshake.

#include <memory>

#include "engine/core/Component.h"
#include "game/match/board/INetworkTime.h"

namespace Engine::Rooms {
class RoomClient;
}

namespace Corvane::Gameplay {

class BotBehaviour;
class RoomMatchMessenger;
class RoomNetworkTime;

class MatchServices : public Engine::Component {
  public:
    MatchServices();
    ~MatchServices() override;

    INetworkTime& NetworkTime();
    // Carries the match over a room connection from now on.
    void UseRoom(Engine::Rooms::RoomClient& client);
    RoomMatchMessenger* Messenger() { return _messenger.get(); }
    // The bot that took over the opponent's side when the room emptied during the handshake.
    BotBehaviour* lateBot = nullptr;

    void OnDestroy() override;

  private:
    LocalNetworkTime _networkTime;
    std::unique_ptr<RoomNetworkTime> _roomTime;
    std::unique_ptr<RoomMatchMessenger> _messenger;
};

}  // namespace Corvane::Gameplay
