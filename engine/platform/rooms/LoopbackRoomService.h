#pragma once
// A room service inside the test process: the real rooms and rules (the same RoomService the
// server runs, fed the same encoded packets), with a simulated network in between that runs
// on a virtual clock. Each direction of each connection has a latency, a random jitter and a
// loss rate; reliable traffic that is "lost" arrives late (resent) and never out of order,
// unreliable traffic is really dropped. Everything is seeded, so a test run repeats exactly.
//
// Clients poll it (LoopbackRoomClient::Service); a packet arrives when the clock has passed
// its due time. The service must outlive its clients.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>

#include "common/rooms/RoomService.h"
#include "engine/core/Clock.h"
#include "engine/core/SeededRandom.h"

namespace Engine::Rooms {

struct NetworkConditions {
    double LatencySeconds = 0.0;  // one way
    double JitterSeconds = 0.0;   // added uniformly in [0, jitter)
    double LossRate = 0.0;        // per packet, 0..1
    double ResendSeconds = 0.2;   // extra delay of a lost reliable packet per loss
};

class LoopbackRoomService final : private Services::Rooms::RoomServiceHost {
  public:
    using PeerId = Services::Rooms::PeerId;
    using Packet = Services::Rooms::Packet;
    using Channel = Services::Rooms::Channel;
    using DisconnectReason = Services::Rooms::DisconnectReason;

    // The service clock starts at clockStartMs when the given clock reads zero.
    explicit LoopbackRoomService(const Clock& clock, NetworkConditions conditions = {},
                                 int32_t seed = 1, uint32_t clockStartMs = 1'000'000,
                                 Services::Rooms::RoomServiceOptions options = {});
    ~LoopbackRoomService() override;

    void SetConditions(const NetworkConditions& conditions) { _conditions = conditions; }
    // Conditions of one connection only (both directions).
    void SetConditions(PeerId peer, const NetworkConditions& conditions);

    uint32_t NowMs() const;
    Services::Rooms::RoomService& rooms() { return _rooms; }

    // Delivers to the service everything that is due, and lets it end stalled handshakes.
    void Pump();

    // Cuts a connection without a word to either side, as a dead network would: the service
    // notices after serviceNoticeSeconds, the client after clientNoticeSeconds.
    void CutConnection(PeerId peer, double clientNoticeSeconds = 5.0,
                       double serviceNoticeSeconds = 5.0);

    // ---- the client side (LoopbackRoomClient) ----
    enum class ArrivalKind { Connected, Data, Closed };
    struct Arrival {
        ArrivalKind kind = ArrivalKind::Data;
        Packet packet{};
        DisconnectReason reason = DisconnectReason::TransportTimeout;
        bool timedOut = false;  // Closed because the network went silent
    };
    PeerId Open();
    void SendFromClient(PeerId peer, Packet packet, Channel channel);
    void CloseFromClient(PeerId peer);
    // The client went away without closing (destroyed).
    void Abandon(PeerId peer);
    // Pops the next arrival that is due for the client, if any.
    bool Receive(PeerId peer, Arrival& out);

  private:
    struct InFlight {
        double due = 0.0;
        uint64_t order = 0;
        enum class Kind { Connect, Data, Close } kind = Kind::Data;
        Packet packet{};
        Channel channel = Channel::Reliable;
        DisconnectReason reason = DisconnectReason::TransportTimeout;
        bool timedOut = false;
    };
    struct Connection {
        std::deque<InFlight> toService;
        std::deque<InFlight> toClient;
        double lastReliableToService = 0.0;
        double lastReliableToClient = 0.0;
        bool hasOwnConditions = false;
        NetworkConditions conditions;
        bool cut = false;
        bool serviceKnows = false;  // the service has seen it connect and not yet close
        bool clientClosed = false;  // nothing more goes to the client
    };

    void Send(PeerId peer, const Packet& packet, Channel channel) override;
    void Disconnect(PeerId peer, DisconnectReason reason) override;

    // Queues with a delay drawn from the connection's conditions; false if dropped.
    bool Schedule(Connection& c, std::deque<InFlight>& queue, double& lastReliable, InFlight item,
                  bool reliable);
    const NetworkConditions& ConditionsOf(const Connection& c) const;
    double Now() const { return _clock.RealtimeSeconds(); }

    const Clock& _clock;
    NetworkConditions _conditions;
    SeededRandom _random;
    uint32_t _clockStartMs;
    Services::Rooms::RoomService _rooms;
    std::map<PeerId, Connection> _connections;
    PeerId _nextPeer = 1;
    uint64_t _order = 0;
};

}  // namespace Engine::Rooms
