#pragma once
// The rooms themselves: who is connected, which room each peer is in, and what each message
// does. It knows nothing of sockets; a transport (the ENet server, or the in-process loopback
// service the client tests use) hands it connections and raw packets, and it answers through
// RoomServiceHost. Every packet is decoded and checked here, so each transport gets the same
// rules: bad packets are dropped and logged, abusive peers disconnected, and a peer can only
// ever speak into the one room it is in, with its sender number stamped by the service.

#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/protocol/Codec.h"
#include "common/protocol/Messages.h"
#include "common/rooms/PeerGuard.h"

namespace Services::Rooms {

using PeerId = uint32_t;

class RoomServiceHost {
  public:
    virtual ~RoomServiceHost() = default;
    virtual void Send(PeerId peer, const Packet& packet, Channel channel) = 0;
    // Ends the connection; the transport reports it back with OnDisconnected later or never,
    // the service has already forgotten the peer.
    virtual void Disconnect(PeerId peer, DisconnectReason reason) = 0;
};

struct RoomServiceOptions {
    PeerGuardLimits guard;
    uint32_t helloTimeoutMs = 10'000;
    // A welcomed peer in no room holds a connection slot for nothing; it gets this long from
    // its welcome or from leaving a room (0: forever).
    uint32_t idleTimeoutMs = 30'000;
    // How far a named message's stamp may lie behind or ahead of the service's clock. The
    // sender stamps with its synced estimate, which is off by about half a round trip.
    int32_t stampBehindMs = 10'000;
    int32_t stampAheadMs = 2'000;
};

struct RoomServiceStats {
    uint64_t packetsReceived = 0;
    uint64_t packetsDropped = 0;
    uint64_t peersDisconnectedForAbuse = 0;
    uint64_t peersDroppedIdle = 0;
    uint64_t messagesRelayed = 0;
};

class RoomService {
  public:
    using ClockMs = std::function<uint32_t()>;
    static constexpr size_t RoomNameLength = 16;

    RoomService(RoomServiceHost& host, ClockMs clock, RoomServiceOptions options = {});

    void OnConnected(PeerId peer);
    void OnPacket(PeerId peer, std::span<const uint8_t> packet, Channel channel);
    void OnDisconnected(PeerId peer);
    // Ends handshakes that took too long and drops idle peers; call it a few times a second.
    void Tick();
    // Disconnects everybody (the service is stopping).
    void DisconnectAll(DisconnectReason reason);

    size_t PeerCount() const { return _peers.size(); }
    size_t RoomCount() const { return _rooms.size(); }
    const RoomServiceStats& stats() const { return _stats; }
    // The room a peer is in, empty when none.
    std::string RoomOf(PeerId peer) const;
    // Names of rooms created from now on start with this tag (a front routes joins by it);
    // the names keep their length, the random rest is shorter by the tag.
    void SetNamePrefix(std::string prefix) { _namePrefix = std::move(prefix); }
    const std::string& namePrefix() const { return _namePrefix; }

  private:
    struct Room {
        std::string name{};
        uint8_t maxPlayers = Limits::MaxPlayersPerRoom;
        bool isVisible = false;
        bool isOpen = true;
        Properties properties{};
        int32_t nextActor = 1;
        std::vector<PeerId> members{};  // in order of entry
    };
    struct Peer {
        PeerId id = 0;
        bool welcomed = false;
        uint32_t connectedAtMs = 0;
        uint32_t idleSinceMs = 0;  // welcomed or left a room, and in none since
        std::string nickname{};
        Properties properties{};
        std::string room{};
        // The entry of room, looked up once on entering: every relayed message needs it.
        Room* entry = nullptr;
        int32_t actor = 0;
        PeerGuard guard;
    };

    void Handle(Peer& peer, const Hello& m);
    void Handle(Peer& peer, const Ping& m);
    void Handle(Peer& peer, const CreateRoom& m);
    void Handle(Peer& peer, const JoinRoom& m);
    void Handle(Peer& peer, const LeaveRoom& m);
    void Handle(Peer& peer, const SetNickname& m);
    void Handle(Peer& peer, const SetPlayerProperties& m);
    void Handle(Peer& peer, const SetRoomOpen& m);
    void Handle(Peer& peer, const RaiseEvent& m);
    void Handle(Peer& peer, const SendRpc& m);

    // Drops a packet with a log line and counts it against the peer.
    void Reject(Peer& peer, const std::string& reason);
    void Kick(PeerId peer, DisconnectReason reason);
    void RemoveFromRoom(Peer& peer);
    void EnterRoom(Peer& peer, Room& room, uint32_t requestId, bool created);
    void Fail(Peer& peer, uint32_t requestId, ErrorCode code, std::string message);

    void SendTo(PeerId peer, const ServerMessage& message, Channel channel = Channel::Reliable);
    // To the room's members, the given peer left out unless includeSelf.
    void SendToRoom(const Room& room, PeerId self, bool includeSelf, const ServerMessage& m,
                    Channel channel = Channel::Reliable);
    Room* CurrentRoom(Peer& peer);
    PlayerState StateOf(const Peer& peer) const;
    std::string NewRoomName();

    RoomServiceHost& _host;
    ClockMs _clock;
    RoomServiceOptions _options;
    std::unordered_map<PeerId, Peer> _peers;
    std::unordered_map<std::string, Room> _rooms;
    std::random_device _entropy;  // room names are the only key to a hidden room
    std::string _namePrefix;
    RoomServiceStats _stats;
};

}  // namespace Services::Rooms
