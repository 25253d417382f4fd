#pragma once
// The room client over ENet: one UDP connection to a room server, polled on the main loop.
// The endpoint may be a front: it then sends the client on to the room server holding (or
// about to hold) its room, and the connection moves there; the next Connect starts at the
// endpoint again.
// The local clock is the steady real clock unless another is given (the service's clock
// runs in real time, so a client on a virtual clock only stays in sync if its frames do too).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/platform/rooms/RoomClient.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace Engine::Rooms {

struct EnetEndpoint {
    std::string Host = "127.0.0.1";
    uint16_t Port = 5055;
    // ENet's own patience before it declares the connection lost.
    uint32_t TimeoutMinimumMs = 5000;
    uint32_t TimeoutMaximumMs = 10000;
    // Further ports of the same service (a front listening on several): each Connect picks
    // one of Port and these at random, so that many clients spread over them.
    std::vector<uint16_t> MorePorts{};

    // The port the next connection goes to.
    uint16_t PickPort() const;
};

class EnetRoomClient final : public RoomClient {
  public:
    explicit EnetRoomClient(EnetEndpoint endpoint, const Clock* clock = nullptr);
    ~EnetRoomClient() override;

    const EnetEndpoint& endpoint() const { return _endpoint; }
    void SetEndpoint(EnetEndpoint endpoint) { _endpoint = std::move(endpoint); }

  protected:
    bool OpenTransport(DisconnectCause& failure) override;
    void SendPacket(const Services::Rooms::Packet& packet, Channel channel) override;
    void PollTransport() override;
    void CloseTransport() override;
    double LocalSeconds() const override;
    bool RedirectTransport(const std::string& host, uint16_t port) override;

  private:
    void Destroy();
    bool OpenTo(const std::string& host, uint16_t port, DisconnectCause& failure);

    EnetEndpoint _endpoint;
    RealClock _ownClock;
    const Clock* _clock;
    ENetHost* _host = nullptr;
    ENetPeer* _peer = nullptr;
    bool _connected = false;
    bool _closing = false;
    double _closeDeadline = 0.0;
};

}  // namespace Engine::Rooms
