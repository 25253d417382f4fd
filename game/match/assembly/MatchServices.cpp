#include "game/match/assembly/MatchServices.h"

#include "engine/platform/rooms/RoomClient.h"
#include "game/net/RoomMatchMessenger.h"
#include "game/net/RoomNetworkTime.h"

namespace Corvane::Gameplay {

MatchServices::MatchServices() = default;
MatchServices::~MatchServices() = default;

INetworkTime& MatchServices::NetworkTime() {
    if (_roomTime) return *_roomTime;
    return _networkTime;
}

void MatchServices::UseRoom(Engine::Rooms::RoomClient& client) {
    _roomTime = std::make_unique<RoomNetworkTime>(client);
    _messenger = std::make_unique<RoomMatchMessenger>(client);
}

void MatchServices::OnDestroy() {
    // The room connection may outlive the scene: nothing of the match hears it any more.
    if (_messenger) _messenger->Detach();
}

}  // namespace Corvane::Gameplay
