#include "services/rooms/EnetRoomServer.h"

#include <enet/enet.h>
#include <poll.h>
#include <sys/socket.h>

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

// What ENet reads from a socket in one call; a call that read this many may have left more.
constexpr enet_uint32 DatagramsPerRead = 256;
// Hosts without traffic still need ENet's timers (resends, time-outs) run this often.
constexpr auto SweepInterval = std::chrono::milliseconds(10);
// How long one Service call may keep draining the sockets before it ticks and flushes.
constexpr auto DrainBudget = std::chrono::milliseconds(5);

}  // namespace

EnetRoomServer::EnetRoomServer(EnetRoomServerOptions options)
    : _options(std::move(options)),
      _start(std::chrono::steady_clock::now()),
      _rooms(
          *this, [this] { return NowMs(); }, _options.service),
      _lastTick(_start),
      _lastSweep(_start) {
    if (_options.clockStartMs) {
        _clockStart = *_options.clockStartMs;
    } else {
        auto sinceEpoch =
            std::chrono::duration_cast<std::chrono::milliseconds>(_start.time_since_epoch());
        _clockStart = static_cast<uint32_t>(sinceEpoch.count());
    }
}

EnetRoomServer::~EnetRoomServer() {
    Stop();
}

uint32_t EnetRoomServer::NowMs() const {
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - _start);
    return _clockStart + static_cast<uint32_t>(elapsed.count());
}

bool EnetRoomServer::Start(std::string& error) {
    if (!_hosts.empty()) return true;
    if (!EnetLibrary::Ensure()) {
        error = "ENet could not be initialised";
        return false;
    }
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, _options.bindAddress.c_str()) != 0) {
        error = "not an IP address: " + _options.bindAddress;
        return false;
    }
    if (_options.maxPeers == 0 || _options.maxPeers > MostPeers ||
        _options.maxPeersPerAddress == 0) {
        error = "maxPeers must be 1 to " + std::to_string(MostPeers) +
                " and maxPeersPerAddress at least 1";
        return false;
    }
    size_t needed = (_options.maxPeers + PeersPerHost - 1) / PeersPerHost;
    size_t count = _options.hosts == 0 ? needed : _options.hosts;
    if (count < needed || count > MostHosts) {
        error = std::to_string(_options.maxPeers) + " peers need " + std::to_string(needed) +
                " to " + std::to_string(MostHosts) + " hosts";
        return false;
    }
    if (_options.port != 0 && _options.port + count - 1 > 65535) {
        error = "not enough ports above " + std::to_string(_options.port);
        return false;
    }
    _hostShare = (_options.maxPeers + count - 1) / count;
    for (size_t i = 0; i < count; ++i) {
        address.port = _options.port == 0 ? 0 : static_cast<enet_uint16>(_options.port + i);
        ENetHost* host = enet_host_create(&address, _hostShare + RefusalSlots, ChannelCount, 0, 0);
        if (!host) {
            error = "cannot bind " + _options.bindAddress + ":" + std::to_string(address.port);
            for (auto* h : _hosts)
                enet_host_destroy(h);
            _hosts.clear();
            _ports.clear();
            return false;
        }
        // Nothing legal comes near these; ENet would otherwise buffer up to 32 MB per peer.
        host->maximumPacketSize = Limits::MaxClientPacketBytes * 2;
        host->maximumWaitingData = Limits::MaxClientPacketBytes * 16;
        host->checksum = enet_crc32;
        // ENet ignores connects beyond this outright; the slack lets us refuse a few politely.
        host->duplicatePeers = std::min<size_t>(_options.maxPeersPerAddress + RefusalSlots,
                                                ENET_PROTOCOL_MAXIMUM_PEER_ID);
        EnetLibrary::SetBuffers(host, _options.socketBufferBytes);
        ENetAddress bound{};
        _ports.push_back(enet_socket_get_address(host->socket, &bound) == 0 ? bound.port
                                                                            : address.port);
        _hosts.push_back(host);
    }
    _dirty.assign(count, false);
    _hostPeers.assign(count, 0);
    int granted = 0;
    socklen_t size = sizeof granted;
    getsockopt(_hosts[0]->socket, SOL_SOCKET, SO_RCVBUF, &granted, &size);
    std::string ports;
    for (uint16_t p : _ports)
        ports += (ports.empty() ? "" : ",") + std::to_string(p);
    Engine::Log::Info("rooms: listening on " + _options.bindAddress + ":" + ports + " (" +
                      std::to_string(_hostShare) + " peers per port, receive buffer " +
                      std::to_string(granted / 1024) + " KiB)");
    return true;
}

bool EnetRoomServer::JoinFront(const FrontLinkOptions& options, std::string& error) {
    if (_hosts.empty()) {
        error = "the server is not started";
        return false;
    }
    FrontLinkOptions filled = options;
    if (filled.advertisedHost.empty()) filled.advertisedHost = _options.bindAddress;
    filled.ports = _ports;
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
    std::vector<pollfd> fds(_hosts.size());
    for (size_t i = 0; i < _hosts.size(); ++i)
        fds[i] = pollfd{.fd = static_cast<int>(_hosts[i]->socket), .events = POLLIN, .revents = 0};
    int ready = poll(fds.data(), fds.size(), timeoutMs);
    auto now = std::chrono::steady_clock::now();
    bool sweep = now - _lastSweep >= SweepInterval;
    if (sweep) _lastSweep = now;
    bool busy = ready > 0;
    // Reads until every socket is drained (or the budget is spent), so the hello deadline below
    // is never judged while a hello still waits in a socket buffer.
    auto until = now + DrainBudget;
    std::vector<bool> more(_hosts.size(), false);
    for (size_t i = 0; i < _hosts.size(); ++i)
        if (sweep || (fds[i].revents & POLLIN)) more[i] = Pump(i);
    while (std::find(more.begin(), more.end(), true) != more.end() &&
           std::chrono::steady_clock::now() < until) {
        for (size_t i = 0; i < _hosts.size(); ++i)
            if (more[i]) more[i] = Pump(i);
    }
    now = std::chrono::steady_clock::now();
    if (now - _lastTick >= std::chrono::milliseconds(250)) {
        _lastTick = now;
        _rooms.Tick();
    }
    if (_front)
        _front->Service(Load(), [this](const std::string& tag) { _rooms.SetNamePrefix(tag); });
    // Answers go out now, from every host that has some.
    for (size_t i = 0; i < _hosts.size(); ++i) {
        if (!_dirty[i]) continue;
        _dirty[i] = false;
        enet_host_flush(_hosts[i]);
    }
    // When busy, let the next datagrams gather for a moment, since every ENet pass walks all
    // peer slots.
    if (busy && _options.batchMicros > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(_options.batchMicros));
}

bool EnetRoomServer::Pump(size_t index) {
    ENetHost* host = _hosts[index];
    ENetEvent event;
    // Each call hands out one event: queued ones first, without touching the socket; only when
    // none is queued does ENet walk its peers and read, up to a batch of datagrams, stopping
    // early at a connect. (Reading without an event to fill would not stop there, but would
    // then drop the hello that a client sends in the same datagram as its connect's ack.)
    for (int events = 0; events < 4096; ++events) {
        enet_uint32 before = host->totalReceivedPackets;
        int result = enet_host_service(host, &event, 0);
        if (result <= 0) return host->totalReceivedPackets - before >= DatagramsPerRead;
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                OnConnect(event.peer, event.data);
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                PeerId id = IdOf(event.peer);
                if (id != 0 && event.channelID < ChannelCount)
                    _rooms.OnPacket(id, {event.packet->data, event.packet->dataLength},
                                    static_cast<Channel>(event.channelID));
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                PeerId id = IdOf(event.peer);
                if (id != 0) {
                    Forget(id, event.peer);
                    _rooms.OnDisconnected(id);
                }
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
    return true;
}

void EnetRoomServer::OnConnect(ENetPeer* peer, uint32_t data) {
    peer->data = nullptr;
    size_t index = 0;
    while (index < _hosts.size() && _hosts[index] != peer->host)
        ++index;
    if (data != ConnectMagic) {
        Refuse(peer, DisconnectReason::ProtocolMismatch, "without our magic");
        return;
    }
    if (_peers.size() >= _options.maxPeers || _hostPeers[index] >= _hostShare) {
        Refuse(peer, DisconnectReason::ServerFull, "the server is full");
        return;
    }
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
    if (_nextPeer == 0) _nextPeer = 1;
    peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
    _peers[id] = peer;
    _rooms.OnConnected(id);
}

void EnetRoomServer::Forget(PeerId id, ENetPeer* peer) {
    peer->data = nullptr;
    if (_peers.erase(id) == 0) return;
    auto it = _peersPerAddress.find(peer->address.host);
    if (it != _peersPerAddress.end() && --it->second == 0) _peersPerAddress.erase(it);
    for (size_t i = 0; i < _hosts.size(); ++i)
        if (_hosts[i] == peer->host && _hostPeers[i] > 0) --_hostPeers[i];
}

void EnetRoomServer::RunUntil(const std::atomic<bool>& stop) {
    while (!stop.load())
        Service(20);
    Stop();
}

void EnetRoomServer::Stop() {
    if (_hosts.empty()) return;
    _front.reset();
    _rooms.DisconnectAll(DisconnectReason::ServerShutdown);
    for (auto* host : _hosts)
        enet_host_flush(host);
    // Give the disconnect notices a moment to be acknowledged.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    ENetEvent event;
    auto connected = [this] {
        for (auto* host : _hosts)
            if (host->connectedPeers > 0) return true;
        return false;
    };
    while (std::chrono::steady_clock::now() < until && connected()) {
        for (auto* host : _hosts)
            if (enet_host_service(host, &event, 2) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
    }
    for (auto* host : _hosts)
        enet_host_destroy(host);
    _hosts.clear();
    _peers.clear();
    _peersPerAddress.clear();
}

void EnetRoomServer::Send(PeerId id, const Packet& packet, Channel channel) {
    auto it = _peers.find(id);
    if (it == _peers.end()) return;
    enet_uint32 flags = channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* p = enet_packet_create(packet.data(), packet.size(), flags);
    if (enet_peer_send(it->second, static_cast<enet_uint8>(channel), p) != 0)
        enet_packet_destroy(p);
    MarkDirty(it->second);
}

void EnetRoomServer::MarkDirty(ENetPeer* peer) {
    for (size_t i = 0; i < _hosts.size(); ++i)
        if (_hosts[i] == peer->host) _dirty[i] = true;
}

void EnetRoomServer::Refuse(ENetPeer* peer, DisconnectReason reason, const std::string& why) {
    // One line a second at most: a flood of connects must not become a flood of log lines.
    auto now = std::chrono::steady_clock::now();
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
    Forget(id, peer);
    // At once: waiting for queued packets would need the peer's acknowledgements, which an
    // abusive peer withholds and a stopping service cannot wait for.
    enet_peer_disconnect(peer, static_cast<enet_uint32>(reason));
    MarkDirty(peer);
}

}  // namespace Services::Rooms
