#pragma once
// The room service on the network: one or more ENet hosts on UDP, all feeding connections and
// packets to one RoomService and carrying its answers back. Connections that do not present
// our connect magic are refused at once, ENet itself is told not to reassemble anything near
// the size of a legal packet's limit, and the 32-bit millisecond clock of the service lives
// here.
//
// One ENet host serves at most 4,095 peers, so a server for more connections opens several
// hosts on consecutive ports (or free ones); the two players of a room may sit on different
// hosts, since the rooms are shared. Admission under a burst of connects is what shapes the
// service loop: every socket is drained before the hello deadline is judged, ENet is asked to
// read up to 256 datagrams per call instead of stopping at the first connect, and the sockets
// get receive buffers large enough to hold a burst while the loop catches up.
//
// Slots: no address may hold more than maxPeersPerAddress connections, and a few slots beyond
// each host's share are kept so that a newcomer to a full server is told ServerFull instead of
// hearing nothing. Every datagram carries ENet's checksum keyed by the connection's id
// (Protocol.h).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/rooms/RoomService.h"
#include "services/rooms/EnetHostSet.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace Services::Rooms {

class FrontLink;
struct FrontLinkOptions;

struct EnetRoomServerOptions {
    std::string bindAddress = "127.0.0.1";
    uint16_t port = 5055;  // the first host's; the others take the next ones (0: free ports)
    size_t maxPeers = 4000;
    size_t maxPeersPerAddress = 16;
    // ENet hosts to open; 0 opens as many as maxPeers needs.
    size_t hosts = 0;
    // Asked of the kernel for each socket's receive and send buffers; it grants at most its
    // limit (net.core.rmem_max), and the log says what was granted.
    int socketBufferBytes = 8 << 20;
    RoomServiceOptions service;
    // The service clock's reading at start; by default the steady clock's milliseconds.
    std::optional<uint32_t> clockStartMs;
    // After a busy pass, how long to let further datagrams gather before the next one. Every
    // ENet pass walks all peer slots, so under load this trades a fraction of a millisecond
    // of latency for several times less CPU.
    int batchMicros = 250;
};

struct EnetRoomServerLoad {
    size_t peers = 0;
    size_t rooms = 0;
    size_t maxPeers = 0;
    std::vector<size_t> peersPerHost;
};

class EnetRoomServer final : private RoomServiceHost {
  public:
    // Slots beyond a host's share, used only to answer ServerFull.
    static constexpr size_t RefusalSlots = 16;
    static constexpr size_t PeersPerHost = EnetHostSet::PeersPerHost;
    static constexpr size_t MostHosts = EnetHostSet::MostHosts;
    static constexpr size_t MostPeers = PeersPerHost * MostHosts;
    static constexpr uint32_t PeerTimeoutMinimumMs = 5000;
    static constexpr uint32_t PeerTimeoutMaximumMs = 10000;

    explicit EnetRoomServer(EnetRoomServerOptions options = {});
    ~EnetRoomServer() override;
    EnetRoomServer(const EnetRoomServer&) = delete;
    EnetRoomServer& operator=(const EnetRoomServer&) = delete;

    // Binds the sockets. False with the reason when it cannot.
    bool Start(std::string& error);
    // The first host's port, and every host's.
    uint16_t port() const { return _hosts.empty() ? 0 : _hosts.ports().front(); }
    const std::vector<uint16_t>& ports() const { return _hosts.ports(); }
    const std::string& bindAddress() const { return _options.bindAddress; }

    // Registers with a front and reports the load to it from now on; its room names then
    // carry the tag the front grants. Call after Start.
    bool JoinFront(const FrontLinkOptions& options, std::string& error);
    // The front link, if any (for its state in logs and tests).
    const FrontLink* front() const { return _front.get(); }

    // Waits up to timeoutMs for traffic, then handles everything that has arrived.
    void Service(int timeoutMs);
    // Serves until stop becomes true, then disconnects everybody.
    void RunUntil(const std::atomic<bool>& stop);
    // Tells every peer the service is going away and closes the sockets.
    void Stop();

    uint32_t NowMs() const;
    RoomService& rooms() { return _rooms; }
    EnetRoomServerLoad Load() const;

  private:
    void Send(PeerId peer, const Packet& packet, Channel channel) override;
    void Disconnect(PeerId peer, DisconnectReason reason) override;
    void OnEvent(ENetEvent& event);
    void OnConnect(ENetPeer* peer, uint32_t data);
    void Forget(PeerId id, ENetPeer* peer);
    // Turns a new connection away at once, freeing its slot.
    void Refuse(ENetPeer* peer, DisconnectReason reason, const std::string& why);

    EnetRoomServerOptions _options;
    EnetHostSet _hosts;
    std::vector<size_t> _hostPeers;
    size_t _hostShare = 0;
    std::chrono::steady_clock::time_point _start;
    uint32_t _clockStart = 0;
    RoomService _rooms;
    std::unordered_map<PeerId, ENetPeer*> _peers;
    std::unordered_map<uint32_t, size_t> _peersPerAddress;
    PeerId _nextPeer = 1;
    std::chrono::steady_clock::time_point _lastTick;
    std::chrono::steady_clock::time_point _lastRefusalLog{};
    uint64_t _refusalsUnlogged = 0;
    std::unique_ptr<FrontLink> _front;
};

}  // namespace Services::Rooms
