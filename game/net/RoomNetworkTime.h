#pragma once
// The room service's shared clock as the match reads it: network time in seconds and the
// 32-bit millisecond server stamp, both from the room client's synced clock.

#include "engine/platform/rooms/RoomClient.h"
#include "game/match/board/INetworkTime.h"

namespace Corvane::Gameplay {

class RoomNetworkTime final : public INetworkTime {
  public:
    explicit RoomNetworkTime(Engine::Rooms::RoomClient& client) : _client(&client) {}

    double Time() const override { return _client->Time(); }
    int32_t ServerTimestamp() const override { return _client->ServerTimestamp(); }
    void FetchServerTimestamp() override { _client->FetchServerTimestamp(); }

  private:
    Engine::Rooms::RoomClient* _client;
};

}  // namespace Corvane::Gameplay
