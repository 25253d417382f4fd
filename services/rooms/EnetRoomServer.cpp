/*
 * Runs the room service over ENet: Start opens the hosts, and each call of Service then drains
 * their events, ticks the rooms when due, serves the front link and flushes the answers. ENet
 * events enter through OnEvent and reach the rooms as a peer number, while the rooms answer
 * through Send and Disconnect, which turn that number back into an ENet peer through _peers. The
 * same number sits in the peer's user data, where 0 marks a connection that is not admitted or
 * already forgotten. OnConnect and Forget keep _peers and the counts per host and per address in
 * step.
 */
#include "services/rooms/EnetRoomServer.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"
#include "services/rooms/EnetLibrary.h"
#include "services/rooms/FrontLink.h"

namespace Services::Rooms {
namespace {

PeerId IdOf(ENetPeer* peer) {
    return static_cast<PeerId>(EnetLibrary::PeerNumber(peer));
}

}  // namespace

// The options are moved into _options first, the first member declared, so _rooms reads its
// settings from there and not from the emptied parameter.
EnetRoomServer::EnetRoomServer(EnetRoomServerOptions options)
    : _options(std::move(options)),
      _start(std::chrono::steady_clock::now()),
      _rooms(
          *this, [this] { return NowMs(); }, _options.service),
      _lastTick(_start) {
    if (_options.clockStartMs) {
        _clockStart = *_options.clockStartMs;
    } else {
        // Only the low 32 bits are kept, so the starting value may lie anywhere in the range.
        auto sinceEpoch =
            std::chrono::duration_cast<std::chrono::milliseconds>(_start.time_since_epoch());
        _clockStart = static_cast<uint32_t>(sinceEpoch.count());
    }
}

// Stopping here lets the rooms call back into Send and Disconnect while the members are still
// alive. The destructor also has to stand where FrontLink is a complete type, since _front owns
// one.
EnetRoomServer::~EnetRoomServer() {
    Stop();
}

// The unsigned sum wraps past 32 bits: a start of 4294967290 reads 4 after 10 ms. Compare two
// readings by their unsigned difference, not by which is larger.
uint32_t EnetRoomServer::NowMs() const {
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - _start);
    return _clockStart + static_cast<uint32_t>(elapsed.count());
}

bool EnetRoomServer::Start(std::string& error) {
    if (!_hosts.empty()) return true;
    if (_options.maxPeers == 0 || _options.maxPeers > MostPeers ||
        _options.maxPeersPerAddress == 0) {
        error = "maxPeers must be 1 to " + std::to_string(MostPeers) +
                " and maxPeersPerAddress at least 1";
        return false;
    }
    size_t count = EnetHostSet::CountFor(_options.maxPeers, _options.hosts, _options.port, error);
    if (count == 0) return false;
    // Rounded up so that the shares cover maxPeers: 10000 peers on 3 hosts give 3334 each, and
    // 3350 slots with the refusal slack.
    _hostShare = (_options.maxPeers + count - 1) / count;
    // ENet ignores connects beyond duplicatePeers outright; the slack lets us refuse a few
    // politely.
    EnetHostSetOptions hosts{.bindAddress = _options.bindAddress,
                             .port = _options.port,
                             .hosts = count,
                             .slotsPerHost = _hostShare + RefusalSlots,
                             .duplicatePeers = _options.maxPeersPerAddress + RefusalSlots,
                             .socketBufferBytes = _options.socketBufferBytes};
    if (!_hosts.Open(hosts, error)) return false;
    _hostPeers.assign(count, 0);
    Engine::Log::Info("rooms: listening on " + _hosts.Describe(_options.bindAddress) + " (" +
                      std::to_string(_hostShare) + " peers per port, receive buffer " +
                      std::to_string(_hosts.ReceiveBufferBytes() / 1024) + " KiB)");
    return true;
}

// The ports and the capacity are overwritten with the server's own values, which is why the hosts
// must be open first. A link that fails to start is discarded and leaves an earlier one in place.
bool EnetRoomServer::JoinFront(const FrontLinkOptions& options, std::string& error) {
    if (_hosts.empty()) {
        error = "the server is not started";
        return false;
    }
    FrontLinkOptions filled = options;
    if (filled.advertisedHost.empty()) filled.advertisedHost = _options.bindAddress;
    filled.ports = _hosts.ports();
    filled.maxPeers = static_cast<uint32_t>(_options.maxPeers);
    auto link = std::make_unique<FrontLink>(filled);
    if (!link->Start(error)) return false;
    _front = std::move(link);
    return true;
}

EnetRoomServerLoad EnetRoomServer::Load() const {
    return EnetRoomServerLoad{.peers = _peers.size(),
                              .rooms = _rooms.RoomCount(),
                              .maxPeers = _options.maxPeers,
                              .peersPerHost = _hostPeers};
}

void EnetRoomServer::Service(int timeoutMs) {
    if (_hosts.empty()) return;
    bool busy = _hosts.Serve(timeoutMs, [this](ENetEvent& event) { OnEvent(event); });
    auto now = std::chrono::steady_clock::now();
    if (now - _lastTick >= std::chrono::milliseconds(250)) {
        _lastTick = now;
        _rooms.Tick();
    }
    if (_front)
        _front->Service(Load(), [this](const std::string& tag) { _rooms.SetNamePrefix(tag); });
    // Answers go out now, from every host that has some.
    _hosts.FlushDirty();
    // When busy, let the next datagrams gather for a moment, since every ENet pass walks all
    // peer slots.
    if (busy && _options.batchMicros > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(_options.batchMicros));
}

void EnetRoomServer::OnEvent(ENetEvent& event) {
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            OnConnect(event.peer, event.data);
            break;
        case ENET_EVENT_TYPE_RECEIVE: {
            PeerId id = IdOf(event.peer);
            // Number 0 means a refused or already disconnected peer, whose late packets are
            // dropped. The channel comes from the sender, so it is checked before the cast. ENet
            // hands over ownership of the packet, which is why it is destroyed on either path.
            if (id != 0 && event.channelID < ChannelCount)
                _rooms.OnPacket(id, {event.packet->data, event.packet->dataLength},
                                static_cast<Channel>(event.channelID));
            enet_packet_destroy(event.packet);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            PeerId id = IdOf(event.peer);
            if (id != 0) {
                // Forgotten before the rooms hear of it, so anything they still send to this
                // number finds no peer and is dropped.
                Forget(id, event.peer);
                _rooms.OnDisconnected(id);
            }
            break;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
    }
}

void EnetRoomServer::OnConnect(ENetPeer* peer, uint32_t data) {
    // ENet reuses peer slots without clearing the user data, so a number left by an earlier
    // connection must go before any refusal below.
    peer->data = nullptr;
    size_t index = _hosts.IndexOf(peer->host);
    if (data != ConnectMagic) {
        Refuse(peer, DisconnectReason::ProtocolMismatch, "without our magic");
        return;
    }
    // Both limits are needed: three shares of 3334 would admit 10002 peers where maxPeers is
    // 10000.
    if (_peers.size() >= _options.maxPeers || _hostPeers[index] >= _hostShare) {
        Refuse(peer, DisconnectReason::ServerFull, "the server is full");
        return;
    }
    // The lookup may create an entry of 0, but since the limit is at least 1 such an entry passes
    // the check and is counted at once. A refusal therefore leaves no empty entry behind.
    size_t& fromAddress = _peersPerAddress[peer->address.host];
    if (fromAddress >= _options.maxPeersPerAddress) {
        Refuse(peer, DisconnectReason::ServerFull, "too many connections from its address");
        return;
    }
    ++fromAddress;
    ++_hostPeers[index];
    // A peer gone silent leaves its room as soon as a client would notice a silent server;
    // ENet's own default waits up to 30 s.
    enet_peer_timeout(peer, 0, PeerTimeoutMinimumMs, PeerTimeoutMaximumMs);
    PeerId id = _nextPeer++;
    // On wrapping, 0 is skipped because it stands for no peer.
    if (_nextPeer == 0) _nextPeer = 1;
    peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
    _peers[id] = peer;
    // Comes last, because an answer sent from within this call needs the entry in _peers.
    _rooms.OnConnected(id);
}

void EnetRoomServer::Forget(PeerId id, ENetPeer* peer) {
    peer->data = nullptr;
    // The counts drop only when the number was still registered, so a second call for the same
    // peer cannot lower them twice.
    if (_peers.erase(id) == 0) return;
    auto it = _peersPerAddress.find(peer->address.host);
    // Dropping the entry at 0 keeps the map no larger than the set of addresses with a live
    // connection.
    if (it != _peersPerAddress.end() && --it->second == 0) _peersPerAddress.erase(it);
    size_t index = _hosts.IndexOf(peer->host);
    if (index < _hostPeers.size() && _hostPeers[index] > 0) --_hostPeers[index];
}

void EnetRoomServer::RunUntil(const std::atomic<bool>& stop) {
    while (!stop.load())
        Service(20);
    Stop();
}

// The order matters: the rooms disconnect their peers while the hosts are open, the flush sends
// the notices, and the peer pointers are dropped once the hosts that own them are closed.
void EnetRoomServer::Stop() {
    if (_hosts.empty()) return;
    _front.reset();
    _rooms.DisconnectAll(DisconnectReason::ServerShutdown);
    _hosts.FlushAll();
    // Give the disconnect notices a moment to be acknowledged.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    ENetEvent event;
    // Events no longer go to OnEvent; received packets are just freed. Each host may wait 2 ms, so
    // with 16 hosts a round can pass the deadline by some 32 ms.
    while (std::chrono::steady_clock::now() < until && _hosts.AnyConnected()) {
        for (size_t i = 0; i < _hosts.size(); ++i)
            if (enet_host_service(_hosts.host(i), &event, 2) > 0 &&
                event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
    }
    _hosts.Close();
    _peers.clear();
    _peersPerAddress.clear();
}

void EnetRoomServer::Send(PeerId id, const Packet& packet, Channel channel) {
    auto it = _peers.find(id);
    if (it == _peers.end()) return;
    // Without the flag ENet may lose the packet, and drops it if a newer one on the same channel
    // arrived first.
    enet_uint32 flags = channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* p = enet_packet_create(packet.data(), packet.size(), flags);
    // ENet takes ownership only when the send succeeds; otherwise the packet is still ours to
    // free. The host is marked so that FlushDirty sends the packet at the end of the pass.
    if (enet_peer_send(it->second, static_cast<enet_uint8>(channel), p) != 0)
        enet_packet_destroy(p);
    _hosts.MarkDirty(it->second->host);
}

void EnetRoomServer::Refuse(ENetPeer* peer, DisconnectReason reason, const std::string& why) {
    // One line a second at most: a flood of connects must not become a flood of log lines.
    auto now = std::chrono::steady_clock::now();
    // Of 50 refusals within one second the first is logged and 49 are counted; the next one after
    // that second adds "and 49 more". The reason given is that of the refusal being logged, not of
    // those counted.
    if (now - _lastRefusalLog >= std::chrono::seconds(1)) {
        std::string more = _refusalsUnlogged > 0 ? " (and " + std::to_string(_refusalsUnlogged) +
                                                       " more since the last)"
                                                 : std::string();
        Engine::Log::Warning("rooms: refused a connection: " + why + more);
        _lastRefusalLog = now;
        _refusalsUnlogged = 0;
    } else {
        ++_refusalsUnlogged;
    }
    // Not waiting for an acknowledgement that a hostile peer would withhold to keep the slot.
    enet_peer_disconnect_now(peer, static_cast<enet_uint32>(reason));
}

void EnetRoomServer::Disconnect(PeerId id, DisconnectReason reason) {
    auto it = _peers.find(id);
    if (it == _peers.end()) return;
    ENetPeer* peer = it->second;
    // Clearing the peer's number first means ENet's later disconnect event reads 0 and is ignored,
    // so the rooms are not told of a departure they asked for.
    Forget(id, peer);
    // At once: waiting for queued packets would need the peer's acknowledgements, which an
    // abusive peer withholds and a stopping service cannot wait for.
    enet_peer_disconnect(peer, static_cast<enet_uint32>(reason));
    _hosts.MarkDirty(peer->host);
}

}  // namespace Services::Rooms
