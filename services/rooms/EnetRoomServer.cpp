#include "services/rooms/EnetRoomServer.h"

#include <enet/enet.h>

#include <cstring>
#include <thread>

#include "engine/core/Log.h"

namespace Services::Rooms {
namespace {

// ENet is initialised once for the process and left up until it exits.
struct EnetLibrary {
    EnetLibrary() { ok = enet_initialize() == 0; }
    bool ok = false;
};

bool EnsureEnet() {
    static EnetLibrary library;
    return library.ok;
}

PeerId IdOf(ENetPeer* peer) {
    return static_cast<PeerId>(reinterpret_cast<uintptr_t>(peer->data));
}

}  // namespace

EnetRoomServer::EnetRoomServer(EnetRoomServerOptions options)
    : _options(std::move(options)),
      _start(std::chrono::steady_clock::now()),
      _rooms(
          *this, [this] { return NowMs(); }, _options.service),
      _lastTick(_start) {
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
    if (_host) return true;
    if (!EnsureEnet()) {
        error = "ENet could not be initialised";
        return false;
    }
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, _options.bindAddress.c_str()) != 0) {
        error = "not an IP address: " + _options.bindAddress;
        return false;
    }
    address.port = _options.port;
    if (_options.maxPeers == 0 || _options.maxPeers > MostPeers ||
        _options.maxPeersPerAddress == 0) {
        error = "maxPeers must be 1 to " + std::to_string(MostPeers) +
                " and maxPeersPerAddress at least 1";
        return false;
    }
    _host = enet_host_create(&address, _options.maxPeers + RefusalSlots, ChannelCount, 0, 0);
    if (!_host) {
        error = "cannot bind " + _options.bindAddress + ":" + std::to_string(_options.port);
        return false;
    }
    // Nothing legal comes near these; ENet would otherwise buffer up to 32 MB per peer.
    _host->maximumPacketSize = Limits::MaxClientPacketBytes * 2;
    _host->maximumWaitingData = Limits::MaxClientPacketBytes * 16;
    _host->checksum = enet_crc32;
    // ENet ignores connects beyond this outright; the slack lets us refuse a few politely.
    _host->duplicatePeers = _options.maxPeersPerAddress + RefusalSlots;
    ENetAddress bound{};
    if (enet_socket_get_address(_host->socket, &bound) == 0)
        _port = bound.port;
    else
        _port = _options.port;
    Engine::Log::Info("rooms: listening on " + _options.bindAddress + ":" + std::to_string(_port));
    return true;
}

void EnetRoomServer::Service(int timeoutMs) {
    if (!_host) return;
    ENetEvent event;
    int result = enet_host_service(_host, &event, static_cast<enet_uint32>(timeoutMs));
    bool busy = result > 0;
    while (result > 0) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                event.peer->data = nullptr;
                if (event.data != ConnectMagic) {
                    Refuse(event.peer, DisconnectReason::ProtocolMismatch, "without our magic");
                    break;
                }
                if (_peers.size() >= _options.maxPeers) {
                    Refuse(event.peer, DisconnectReason::ServerFull, "the server is full");
                    break;
                }
                if (PeersFrom(event.peer->address.host) >= _options.maxPeersPerAddress) {
                    Refuse(event.peer, DisconnectReason::ServerFull,
                           "too many connections from its address");
                    break;
                }
                // A peer gone silent leaves its room as soon as a client would notice a
                // silent server; ENet's own default waits up to 30 s.
                enet_peer_timeout(event.peer, 0, PeerTimeoutMinimumMs, PeerTimeoutMaximumMs);
                PeerId id = _nextPeer++;
                if (_nextPeer == 0) _nextPeer = 1;
                event.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
                _peers[id] = event.peer;
                _rooms.OnConnected(id);
                break;
            }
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
                event.peer->data = nullptr;
                if (id != 0) {
                    _peers.erase(id);
                    _rooms.OnDisconnected(id);
                }
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
        // Only what has already arrived: every full service pass walks all peer slots.
        result = enet_host_check_events(_host, &event);
    }
    auto now = std::chrono::steady_clock::now();
    if (now - _lastTick >= std::chrono::milliseconds(250)) {
        _lastTick = now;
        _rooms.Tick();
    }
    // Answers go out now; then, when busy, let the next datagrams gather for a moment, since
    // every ENet pass walks all peer slots.
    enet_host_flush(_host);
    if (busy && _options.batchMicros > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(_options.batchMicros));
}

void EnetRoomServer::RunUntil(const std::atomic<bool>& stop) {
    while (!stop.load())
        Service(20);
    Stop();
}

void EnetRoomServer::Stop() {
    if (!_host) return;
    _rooms.DisconnectAll(DisconnectReason::ServerShutdown);
    enet_host_flush(_host);
    // Give the disconnect notices a moment to be acknowledged.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    ENetEvent event;
    while (std::chrono::steady_clock::now() < until && _host->connectedPeers > 0) {
        if (enet_host_service(_host, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
    }
    enet_host_destroy(_host);
    _host = nullptr;
    _peers.clear();
}

void EnetRoomServer::Send(PeerId id, const Packet& packet, Channel channel) {
    auto it = _peers.find(id);
    if (it == _peers.end()) return;
    enet_uint32 flags = channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* p = enet_packet_create(packet.data(), packet.size(), flags);
    if (enet_peer_send(it->second, static_cast<enet_uint8>(channel), p) != 0)
        enet_packet_destroy(p);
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

size_t EnetRoomServer::PeersFrom(uint32_t host) const {
    size_t count = 0;
    for (const auto& [id, peer] : _peers)
        if (peer->address.host == host) ++count;
    return count;
}

void EnetRoomServer::Disconnect(PeerId id, DisconnectReason reason) {
    auto it = _peers.find(id);
    if (it == _peers.end()) return;
    ENetPeer* peer = it->second;
    peer->data = nullptr;
    _peers.erase(it);
    // At once: waiting for queued packets would need the peer's acknowledgements, which an
    // abusive peer withholds and a stopping service cannot wait for.
    enet_peer_disconnect(peer, static_cast<enet_uint32>(reason));
}

}  // namespace Services::Rooms
