#pragma once
// The front (master) of several room servers. Clients connect here first: they are welcomed
// and kept in clock sync like at any room server, and a create or join is answered with the
// address of the room server to ask instead (Redirect): the least loaded one for a new room,
// the one whose tag starts the room's name for a join. Room servers connect here too, with
// their own connect magic, register and report their load (FrontDirectory decides). With a
// shared secret set, a server's registration counts only with its proof over the challenge the
// front sent on that connection (FrontSecret); the network servers may come from stays a
// second fence.
//
// Clients are held only until they have been sent on, so the front needs far fewer slots than
// the servers behind it, and a burst beyond its slots waits in ENet's connect retries instead
// of being told ServerFull. For more clients at once than one ENet host holds, it serves
// several hosts on consecutive ports, as a room server does; clients given the list pick a
// port at random, which spreads them without a further round trip, and room servers register
// on any of them. It checks clients as a room server does: the connect magic, a packet
// budget and strikes for bad packets (PeerGuard), a hello deadline and an idle limit.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "common/protocol/Codec.h"
#include "common/rooms/FrontDirectory.h"
#include "common/rooms/PeerGuard.h"
#include "services/rooms/EnetHostSet.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace Services::Rooms {

struct RoomFrontOptions {
    std::string bindAddress = "127.0.0.1";
    uint16_t port = 5050;  // the first host's; the others take the next ones (0: free ports)
    size_t maxPeers = 4000;
    // ENet hosts to open; 0 opens as many as maxPeers needs.
    size_t hosts = 0;
    size_t maxPeersPerAddress = 16;
    // Servers allowed to register, all from loopback unless told otherwise.
    size_t maxServers = 64;
    std::string serverAddress = "127.0.0.0/8";
    // Shared with the room servers (FrontSecret); empty asks them for no proof.
    std::string secret{};
    uint32_t staleAfterMs = 3000;
    uint32_t helloTimeoutMs = 10'000;
    uint32_t idleTimeoutMs = 30'000;
    PeerGuardLimits guard;
    int socketBufferBytes = 8 << 20;
};

struct RoomFrontStats {
    uint64_t redirects = 0;
    uint64_t refused = 0;         // creates with no server to send to, joins of unknown rooms
    uint64_t refusedServers = 0;  // registrations without the shared secret's proof
};

class RoomFront {
  public:
    explicit RoomFront(RoomFrontOptions options = {});
    ~RoomFront();
    RoomFront(const RoomFront&) = delete;
    RoomFront& operator=(const RoomFront&) = delete;

    bool Start(std::string& error);
    uint16_t port() const { return _hosts.empty() ? 0 : _hosts.ports().front(); }
    const std::vector<uint16_t>& ports() const { return _hosts.ports(); }
    // Clients held on each host now.
    const std::vector<size_t>& clientsPerHost() const { return _clientsPerHost; }
    const std::string& bindAddress() const { return _options.bindAddress; }

    void Service(int timeoutMs);
    void RunUntil(const std::atomic<bool>& stop);
    void Stop();

    uint32_t NowMs() const;
    const FrontDirectory& directory() const { return _directory; }
    const RoomFrontStats& stats() const { return _stats; }

  private:
    enum class Kind { Client, Server };
    struct Peer {
        ENetPeer* peer = nullptr;
        Kind kind = Kind::Client;
        bool welcomed = false;
        std::string challenge{};  // a server's, until it registers
        uint32_t connectedAtMs = 0;
        PeerGuard guard;
    };

    void OnEvent(ENetEvent& event);
    void OnConnect(ENetPeer* peer, uint32_t data);
    void OnReceive(uint64_t id, std::span<const uint8_t> packet, uint8_t channel);
    void OnClient(uint64_t id, Peer& peer, const ClientMessage& message);
    void OnServer(uint64_t id, Peer& peer, std::span<const uint8_t> packet);
    void OnDisconnect(uint64_t id);
    void Tick();
    void Strike(uint64_t id, Peer& peer, const std::string& why);
    void Drop(uint64_t id, DisconnectReason reason);
    void Send(Peer& peer, const ServerMessage& message, uint8_t channel = 0);
    void SendRaw(Peer& peer, const std::vector<uint8_t>& packet);
    bool FromServerAddress(uint32_t host) const;

    RoomFrontOptions _options;
    EnetHostSet _hosts;
    std::vector<size_t> _clientsPerHost;
    uint32_t _serverNet = 0, _serverMask = 0;  // host byte order
    std::chrono::steady_clock::time_point _start;
    std::chrono::steady_clock::time_point _lastTick;
    FrontDirectory _directory;
    std::unordered_map<uint64_t, Peer> _peers;
    std::unordered_map<uint32_t, size_t> _peersPerAddress;
    uint64_t _nextId = 1;
    size_t _servers = 0;
    RoomFrontStats _stats;
};

}  // namespace Services::Rooms
