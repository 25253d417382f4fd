#pragma once
// A room client of the in-process LoopbackRoomService; its local clock is the service's
// (virtual) clock, so two clients in one test share one time line.

#include "engine/platform/rooms/LoopbackRoomService.h"
#include "engine/platform/rooms/RoomClient.h"

namespace Engine::Rooms {

class LoopbackRoomClient final : public RoomClient {
  public:
    LoopbackRoomClient(LoopbackRoomService& service, const Clock& clock);
    ~LoopbackRoomClient() override;

    // The connection's id at the service (0 when not connected), for CutConnection and
    // per-connection conditions.
    LoopbackRoomService::PeerId peerId() const { return _peer; }

  protected:
    bool OpenTransport(DisconnectCause& failure) override;
    void SendPacket(const Services::Rooms::Packet& packet, Channel channel) override;
    void PollTransport() override;
    void CloseTransport() override;
    double LocalSeconds() const override { return _clock.RealtimeSeconds(); }

  private:
    LoopbackRoomService& _service;
    const Clock& _clock;
    LoopbackRoomService::PeerId _peer = 0;
    bool _closing = false;
};

}  // namespace Engine::Rooms
