/*
 * Runs the room service in process and simulates the network between it and its clients. Each
 * connection has one queue per direction, where Schedule places items by the time they fall due.
 * Pump hands due client items to the room service, whose replies come back through Send and
 * Disconnect; Receive hands them to the client. Time comes from the given clock, so nothing
 * arrives until that clock reaches the item's due time. A connection's record stays until Abandon
 * erases it.
 */
#include "engine/platform/rooms/LoopbackRoomService.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine::Rooms {

LoopbackRoomService::LoopbackRoomService(const Clock& clock, NetworkConditions conditions,
                                         int32_t seed, uint32_t clockStartMs,
                                         Services::Rooms::RoomServiceOptions options)
    : _clock(clock),
      _conditions(conditions),
      _random(seed),
      _clockStartMs(clockStartMs),
      _rooms(
          *this, [this] { return NowMs(); }, options) {}

LoopbackRoomService::~LoopbackRoomService() = default;

// Takes effect from the next scheduled item; those already in flight keep their due times. An
// unknown peer is ignored.
void LoopbackRoomService::SetConditions(PeerId peer, const NetworkConditions& conditions) {
    auto it = _connections.find(peer);
    if (it == _connections.end()) return;
    it->second.hasOwnConditions = true;
    it->second.conditions = conditions;
}

// Wraps like the 32-bit service clock: with a start 100 below 2^32 and Now() at 0.5 s, the result
// is 400.
uint32_t LoopbackRoomService::NowMs() const {
    auto ms = static_cast<int64_t>(std::floor(Now() * 1000.0));
    return _clockStartMs + static_cast<uint32_t>(ms & 0xFFFFFFFFll);
}

const NetworkConditions& LoopbackRoomService::ConditionsOf(const Connection& c) const {
    return c.hasOwnConditions ? c.conditions : _conditions;
}

// Returns false when an unreliable item is lost. Random numbers are drawn only for nonzero jitter
// or loss, so changing conditions also shifts the later draws from the same seed.
bool LoopbackRoomService::Schedule(Connection& c, std::deque<InFlight>& queue, double& lastReliable,
                                   InFlight item, bool reliable) {
    const auto& cond = ConditionsOf(c);
    double delay = cond.LatencySeconds;
    if (cond.JitterSeconds > 0.0) delay += _random.NextDouble() * cond.JitterSeconds;
    if (cond.LossRate > 0.0) {
        // Each loss of a reliable packet costs one more resend; bounded so a rate of 1
        // cannot hang the test.
        for (int attempt = 0; attempt < 20 && _random.NextDouble() < cond.LossRate; ++attempt) {
            if (!reliable) return false;
            // With 0.05 s latency and 0.2 s resend time, a reliable packet lost once takes 0.25 s.
            delay += cond.ResendSeconds;
        }
    }
    item.due = Now() + delay;
    if (reliable) {
        // A reliable item due before its predecessor is held back to the same time, and the order
        // number then puts it second. Unreliable items skip this and may overtake.
        item.due = std::max(item.due, lastReliable);
        lastReliable = item.due;
    }
    item.order = _order++;
    // Keep each queue sorted by (due, order): a reliable packet never overtakes another.
    auto pos = std::upper_bound(queue.begin(), queue.end(), item, [](const auto& a, const auto& b) {
        return a.due < b.due || (a.due == b.due && a.order < b.order);
    });
    queue.insert(pos, std::move(item));
    return true;
}

void LoopbackRoomService::Pump() {
    // Runs before the due items are delivered, so the rooms' own tick does not yet see this
    // round's packets.
    _rooms.Tick();
    double now = Now();
    // Gather what is due across connections, oldest first, so the service sees one order.
    std::vector<std::pair<PeerId, InFlight>> due;
    for (auto& [id, c] : _connections) {
        while (!c.toService.empty() && c.toService.front().due <= now) {
            due.emplace_back(id, std::move(c.toService.front()));
            c.toService.pop_front();
        }
    }
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a.second.due < b.second.due ||
               (a.second.due == b.second.due && a.second.order < b.second.order);
    });
    for (auto& [id, item] : due) {
        // Looked up again, since handling an earlier item may have removed this connection.
        auto it = _connections.find(id);
        if (it == _connections.end()) continue;
        Connection& c = it->second;
        switch (item.kind) {
            case InFlight::Kind::Connect: {
                // Marks the service as informed. Until then data is not passed on and a disconnect
                // is not reported to it.
                c.serviceKnows = true;
                _rooms.OnConnected(id);
                InFlight ack;
                ack.kind = InFlight::Kind::Connect;
                // The acknowledgement travels back under the same conditions; without latency,
                // jitter or loss it can be received in the same poll.
                Schedule(c, c.toClient, c.lastReliableToClient, std::move(ack), true);
                break;
            }
            case InFlight::Kind::Data:
                if (c.serviceKnows) _rooms.OnPacket(id, item.packet, item.channel);
                break;
            case InFlight::Kind::Close:
                // False when the service ended the connection itself, which keeps OnDisconnected
                // from being called for it.
                if (c.serviceKnows) {
                    c.serviceKnows = false;
                    _rooms.OnDisconnected(id);
                }
                // A timed-out close gets no answer, because CutConnection has already queued the
                // client's own notice.
                if (!item.timedOut && !c.clientClosed) {
                    // The acknowledgement of a polite close.
                    InFlight ack;
                    ack.kind = InFlight::Kind::Close;
                    ack.reason = DisconnectReason::ClientLogic;
                    Schedule(c, c.toClient, c.lastReliableToClient, std::move(ack), true);
                }
                break;
        }
    }
}

// Discards what is in flight both ways and lets each side find out separately. With notices of 10
// s for the client and 5 s for the service, a cut at 100 s is seen by the service at 105 and by
// the client at 110.
void LoopbackRoomService::CutConnection(PeerId peer, double clientNoticeSeconds,
                                        double serviceNoticeSeconds) {
    auto it = _connections.find(peer);
    if (it == _connections.end()) return;
    Connection& c = it->second;
    // Blocks further sends in both directions, so the two notices below stay the only items in
    // their queues.
    c.cut = true;
    c.toService.clear();
    c.toClient.clear();
    InFlight toService;
    toService.kind = InFlight::Kind::Close;
    toService.timedOut = true;
    // Set directly rather than through Schedule, so latency, jitter and loss do not alter the
    // requested time.
    toService.due = Now() + serviceNoticeSeconds;
    toService.order = _order++;
    c.toService.push_back(std::move(toService));
    InFlight toClient;
    toClient.kind = InFlight::Kind::Close;
    toClient.timedOut = true;
    toClient.reason = DisconnectReason::TransportTimeout;
    toClient.due = Now() + clientNoticeSeconds;
    toClient.order = _order++;
    c.toClient.push_back(std::move(toClient));
}

// Returns before the service has heard of the connection; the Connect item must first fall due and
// be pumped.
LoopbackRoomService::PeerId LoopbackRoomService::Open() {
    PeerId id = _nextPeer++;
    Connection& c = _connections[id];
    InFlight connect;
    connect.kind = InFlight::Kind::Connect;
    Schedule(c, c.toService, c.lastReliableToService, std::move(connect), true);
    return id;
}

void LoopbackRoomService::SendFromClient(PeerId peer, Packet packet, Channel channel) {
    auto it = _connections.find(peer);
    if (it == _connections.end() || it->second.cut) return;
    InFlight item;
    item.packet = std::move(packet);
    item.channel = channel;
    Connection& c = it->second;
    Schedule(c, c.toService, c.lastReliableToService, std::move(item),
             channel == Channel::Reliable);
}

// Queued as reliable, so it cannot reach the service ahead of reliable packets sent earlier.
void LoopbackRoomService::CloseFromClient(PeerId peer) {
    auto it = _connections.find(peer);
    if (it == _connections.end() || it->second.cut) return;
    InFlight item;
    item.kind = InFlight::Kind::Close;
    item.reason = DisconnectReason::ClientLogic;
    Connection& c = it->second;
    Schedule(c, c.toService, c.lastReliableToService, std::move(item), true);
}

// Ends the connection without any network delay: the service is told at once if it knew of the
// peer, and both queues vanish with the record.
void LoopbackRoomService::Abandon(PeerId peer) {
    auto it = _connections.find(peer);
    if (it == _connections.end()) return;
    if (it->second.serviceKnows) _rooms.OnDisconnected(peer);
    _connections.erase(it);
}

// Hands over at most one item per call, so callers loop until it returns false. Since the queue is
// sorted by due time, checking the front is enough.
bool LoopbackRoomService::Receive(PeerId peer, Arrival& out) {
    auto it = _connections.find(peer);
    if (it == _connections.end()) return false;
    Connection& c = it->second;
    if (c.toClient.empty() || c.toClient.front().due > Now()) return false;
    InFlight item = std::move(c.toClient.front());
    c.toClient.pop_front();
    out = Arrival{};
    switch (item.kind) {
        case InFlight::Kind::Connect:
            out.kind = ArrivalKind::Connected;
            break;
        case InFlight::Kind::Data:
            out.kind = ArrivalKind::Data;
            out.packet = std::move(item.packet);
            break;
        case InFlight::Kind::Close:
            out.kind = ArrivalKind::Closed;
            out.reason = item.reason;
            out.timedOut = item.timedOut;
            c.clientClosed = true;
            // Nothing may follow a close, so later items are dropped here, and clientClosed stops
            // new ones in Send.
            c.toClient.clear();
            break;
    }
    return true;
}

// Silently drops the packet for a peer that is unknown, cut or already closed on the client's
// side.
void LoopbackRoomService::Send(PeerId peer, const Packet& packet, Channel channel) {
    auto it = _connections.find(peer);
    if (it == _connections.end() || it->second.cut || it->second.clientClosed) return;
    InFlight item;
    item.packet = packet;
    item.channel = channel;
    Connection& c = it->second;
    Schedule(c, c.toClient, c.lastReliableToClient, std::move(item), channel == Channel::Reliable);
}

void LoopbackRoomService::Disconnect(PeerId peer, DisconnectReason reason) {
    auto it = _connections.find(peer);
    if (it == _connections.end()) return;
    Connection& c = it->second;
    // Takes effect for the service at once, so client packets still in flight are ignored, while
    // the client learns of it only when the Close item arrives.
    c.serviceKnows = false;
    // A cut connection already has its timeout notice queued, and a closed client needs no second
    // one.
    if (c.cut || c.clientClosed) return;
    InFlight item;
    item.kind = InFlight::Kind::Close;
    item.reason = reason;
    Schedule(c, c.toClient, c.lastReliableToClient, std::move(item), true);
}

}  // namespace Engine::Rooms
