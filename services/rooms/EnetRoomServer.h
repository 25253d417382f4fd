#pragma once
// The room service on the network: an ENet host on UDP that feeds connections and packets to
// a RoomService and carries its answers back. Connections that do not present our connect
// magic are refused at once, ENet itself is told not to reassemble anything near the size of
// a legal packet's limit, and the 32-bit millisecond clock of the service lives here.
//
// Slots: no address may hold more than maxPeersPerAddress connections, and a few slots beyond
// maxPeers are kept so that a newcomer to a full server is told ServerFull instead of hearing
// nothing. Every datagram carries ENet's checksum keyed by the connection's id (Protocol.h).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "common/rooms/RoomService.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace Services::Rooms {

struct EnetRoomServerOptions {
    std::string bindAddress = "127.0.0.1";
    uint16_t port = 5055;  // 0 picks a free port; port() tells which
    size_t maxPeers = 4000;
    size_t maxPeersPerAddress = 16;
    RoomServiceOptions service;
    // The service clock's reading at start; by default the steady clock's milliseconds.
    std::optional<uint32_t> clockStartMs;
    // After a busy pass, how long to let further datagrams gather before the next one. Every
    // ENet pass walks all peer slots, so under load this trades a fraction of a millisecond
    // of latency for several times less CPU.
    int batchMicros = 250;
};

class EnetRoomServer final : private RoomServiceHost {
  public:
    // Slots beyond maxPeers, used only to answer ServerFull.
    static constexpr size_t RefusalSlots = 16;
    static constexpr size_t MostPeers = 4095 - RefusalSlots;
    static constexpr uint32_t PeerTimeoutMinimumMs = 5000;
    static constexpr uint32_t PeerTimeoutMaximumMs = 10000;

    explicit EnetRoomServer(EnetRoomServerOptions options = {});
    ~EnetRoomServer() override;
    EnetRoomServer(const EnetRoomServer&) = delete;
    EnetRoomServer& operator=(const EnetRoomServer&) = delete;

    // Binds the socket. False with the reason when it cannot.
    bool Start(std::string& error);
    uint16_t port() const { return _port; }
    const std::string& bindAddress() const { return _options.bindAddress; }

    // Waits up to timeoutMs for traffic, then handles everything that has arrived.
    void Service(int timeoutMs);
    // Serves until stop becomes true, then disconnects everybody.
    void RunUntil(const std::atomic<bool>& stop);
    // Tells every peer the service is going away and closes the socket.
    void Stop();

    uint32_t NowMs() const;
    RoomService& rooms() { return _rooms; }

  private:
    void Send(PeerId peer, const Packet& packet, Channel channel) override;
    void Disconnect(PeerId peer, DisconnectReason reason) override;
    // Turns a new connection away at once, freeing its slot.
    void Refuse(ENetPeer* peer, DisconnectReason reason, const std::string& why);
    size_t PeersFrom(uint32_t host) const;

    EnetRoomServerOptions _options;
    ENetHost* _host = nullptr;
    uint16_t _port = 0;
    std::chrono::steady_clock::time_point _start;
    uint32_t _clockStart = 0;
    RoomService _rooms;
    std::unordered_map<PeerId, ENetPeer*> _peers;
    PeerId _nextPeer = 1;
    std::chrono::steady_clock::time_point _lastTick;
    std::chrono::steady_clock::time_point _lastRefusalLog{};
    uint64_t _refusalsUnlogged = 0;
};

}  // namespace Services::Rooms
