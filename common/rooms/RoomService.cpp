/*
 * Relays events and RPCs between peers that share a room, and keeps track of who is in which. A
 * packet passes the rate guard, decoding, the Hello check and the channel check before the handler
 * for its type runs. Bad packets go through one rejection path that counts strikes and may
 * disconnect the sender. A peer names its room and a room lists its peers, so entering and leaving
 * go through one pair of helpers that change both. A kick destroys the peer's entry, so code
 * holding a reference to it must return straight after.
 */
#include "common/rooms/RoomService.h"

#include <algorithm>
#include <utility>

#include "common/protocol/ServerTime.h"
#include "engine/core/Log.h"

namespace Services::Rooms {

RoomService::RoomService(RoomServiceHost& host, ClockMs clock, RoomServiceOptions options)
    : _host(host), _clock(std::move(clock)), _options(options) {}

void RoomService::OnConnected(PeerId id) {
    uint32_t now = _clock();
    _peers.erase(id);
    _peers.emplace(id,
                   Peer{.id = id, .connectedAtMs = now, .guard = PeerGuard(_options.guard, now)});
}

void RoomService::OnPacket(PeerId id, std::span<const uint8_t> packet, Channel channel) {
    auto it = _peers.find(id);
    if (it == _peers.end())
        return;  // already disconnected by us; its last packets count for nothing
    Peer& peer = it->second;
    ++_stats.packetsReceived;
    uint32_t now = _clock();
    // Comes before decoding, so a flood does not cost a decode per packet. A packet over the rate
    // is also a strike, so a peer that keeps flooding ends up disconnected.
    if (!peer.guard.TakePacket(now)) {
        Reject(peer, "packet rate over the limit");
        return;
    }
    std::string error;
    auto message = Codec::DecodeClient(packet, error);
    if (!message) {
        Reject(peer, error);
        return;
    }
    // Only Hello is accepted from a new peer, so the other handlers can rely on the peer having
    // been welcomed.
    if (!peer.welcomed && !std::holds_alternative<Hello>(*message)) {
        Reject(peer, std::string(MessageName(*message)) + " before Hello");
        return;
    }
    // Pings may come unreliably; everything that changes state must come in order.
    if (channel != Channel::Reliable && !std::holds_alternative<Ping>(*message) &&
        !std::holds_alternative<RaiseEvent>(*message)) {
        // RaiseEvent may use either channel, like Ping; a join, an RPC or a property change sent
        // unreliably ends here.
        Reject(peer, std::string(MessageName(*message)) + " on the unreliable channel");
        return;
    }
    // Has to stay the last step: the handler may kick the peer, which leaves this reference
    // dangling.
    std::visit([&](const auto& m) { Handle(peer, m); }, *message);
}

void RoomService::OnDisconnected(PeerId id) {
    auto it = _peers.find(id);
    if (it == _peers.end()) return;
    // The room is left before the entry is erased, because the remaining members are told and the
    // room must not keep an id that has no peer.
    RemoveFromRoom(it->second);
    _peers.erase(it);
}

void RoomService::Tick() {
    uint32_t now = _clock();
    // Ids are gathered first and kicked afterwards, since a kick erases from _peers and would
    // break the loop over it.
    std::vector<PeerId> late, idle;
    for (const auto& [id, peer] : _peers) {
        if (!peer.welcomed) {
            if (ServerTime::Difference(now, peer.connectedAtMs) >=
                static_cast<int32_t>(_options.helloTimeoutMs))
                late.push_back(id);
        } else if (peer.room.empty() && _options.idleTimeoutMs > 0 &&
                   ServerTime::Difference(now, peer.idleSinceMs) >=
                       static_cast<int32_t>(_options.idleTimeoutMs)) {
            // Only welcomed peers outside any room get here, and an idle timeout of 0 turns this
            // check off.
            idle.push_back(id);
        }
    }
    for (PeerId id : late) {
        Engine::Log::Warning("rooms: peer " + std::to_string(id) + " sent no Hello in time");
        Kick(id, DisconnectReason::ServerTimeout);
    }
    for (PeerId id : idle) {
        Engine::Log::Info("rooms: peer " + std::to_string(id) + " stayed in no room too long");
        ++_stats.peersDroppedIdle;
        Kick(id, DisconnectReason::IdleTimeout);
    }
}

void RoomService::DisconnectAll(DisconnectReason reason) {
    // Copied for the same reason as in Tick: each kick removes an entry from the map being walked.
    std::vector<PeerId> ids;
    for (const auto& [id, peer] : _peers)
        ids.push_back(id);
    for (PeerId id : ids)
        Kick(id, reason);
}

std::string RoomService::RoomOf(PeerId id) const {
    auto it = _peers.find(id);
    return it == _peers.end() ? std::string() : it->second.room;
}

// ---- messages ---------------------------------------------------------------------------

void RoomService::Handle(Peer& peer, const Hello& m) {
    if (peer.welcomed) {
        Reject(peer, "second Hello");
        return;
    }
    if (m.protocolVersion != ProtocolVersion) {
        Engine::Log::Warning("rooms: peer " + std::to_string(peer.id) + " speaks protocol " +
                             std::to_string(m.protocolVersion));
        // A wrong version disconnects at once instead of counting as a strike. The peer is gone
        // afterwards, hence the immediate return.
        Kick(peer.id, DisconnectReason::ProtocolMismatch);
        return;
    }
    peer.welcomed = true;
    // Idle time runs from the welcome, not from the connection, so a slow Hello does not use any
    // of it up.
    peer.idleSinceMs = _clock();
    peer.nickname = m.nickname;
    peer.properties = m.properties;
    SendTo(peer.id, Welcome{.clientTime = m.clientTime, .serverTime = _clock()});
}

void RoomService::Handle(Peer& peer, const Ping& m) {
    SendTo(peer.id, Pong{.clientTime = m.clientTime, .serverTime = _clock()}, Channel::Unreliable);
}

void RoomService::Handle(Peer& peer, const CreateRoom& m) {
    if (!peer.room.empty()) {
        Fail(peer, m.requestId, ErrorCode::AlreadyInRoom, "already in room " + peer.room);
        return;
    }
    std::string name = NewRoomName();
    // The room is created empty and gets its first member from EnterRoom below; after that it
    // exists only while it has members.
    Room& room = _rooms[name];
    room.name = name;
    room.maxPlayers = m.maxPlayers;
    room.isVisible = m.isVisible;
    room.isOpen = m.isOpen;
    room.properties = m.properties;
    EnterRoom(peer, room, m.requestId, true);
}

void RoomService::Handle(Peer& peer, const JoinRoom& m) {
    if (!peer.room.empty()) {
        Fail(peer, m.requestId, ErrorCode::AlreadyInRoom, "already in room " + peer.room);
        return;
    }
    auto it = _rooms.find(m.roomName);
    if (it == _rooms.end()) {
        Fail(peer, m.requestId, ErrorCode::RoomNotFound, "no room named " + m.roomName);
        return;
    }
    Room& room = it->second;
    // Tested before isOpen, so a room that is both full and closed is reported as full.
    if (room.members.size() >= room.maxPlayers) {
        Fail(peer, m.requestId, ErrorCode::RoomFull, "room " + m.roomName + " is full");
        return;
    }
    if (!room.isOpen) {
        Fail(peer, m.requestId, ErrorCode::RoomClosed, "room " + m.roomName + " is closed");
        return;
    }
    EnterRoom(peer, room, m.requestId, false);
}

void RoomService::Handle(Peer& peer, const LeaveRoom& m) {
    if (peer.room.empty()) {
        Fail(peer, m.requestId, ErrorCode::NotInRoom, "not in a room");
        return;
    }
    RemoveFromRoom(peer);
    // Restarts the idle time; without this, a peer leaving a long match would be measured from
    // before it joined and could be dropped on the next tick.
    peer.idleSinceMs = _clock();
    SendTo(peer.id, LeftRoom{.requestId = m.requestId});
}

void RoomService::Handle(Peer& peer, const SetNickname& m) {
    peer.nickname = m.nickname;
    if (Room* room = CurrentRoom(peer))
        SendToRoom(*room, peer.id, false,
                   PlayerChanged{.actor = peer.actor, .nickname = peer.nickname});
}

void RoomService::Handle(Peer& peer, const SetPlayerProperties& m) {
    // Merges into a copy, so an update that would exceed the limit is refused as a whole and the
    // old properties stay. The size that counts is the merged one, not that of the update.
    Properties merged = peer.properties;
    MergeProperties(merged, m.properties);
    if (merged.size() > Limits::MaxProperties) {
        Fail(peer, 0, ErrorCode::InvalidRequest, "too many player properties");
        return;
    }
    peer.properties = std::move(merged);
    // The others receive just the changed properties, not the merged set; a later joiner gets the
    // full set through StateOf.
    if (Room* room = CurrentRoom(peer))
        SendToRoom(
            *room, peer.id, false,
            PlayerChanged{.actor = peer.actor, .nickname = peer.nickname, .changed = m.properties});
}

void RoomService::Handle(Peer& peer, const SetRoomOpen& m) {
    Room* room = CurrentRoom(peer);
    if (!room) {
        Reject(peer, "SetRoomOpen outside a room");
        return;
    }
    room->isOpen = m.isOpen;
    // The sender is included, so it learns of the change by the same message as the others.
    SendToRoom(*room, peer.id, true, RoomChanged{.isOpen = m.isOpen});
}

void RoomService::Handle(Peer& peer, const RaiseEvent& m) {
    Room* room = CurrentRoom(peer);
    if (!room) {
        Reject(peer, "RaiseEvent outside a room");
        return;
    }
    ++_stats.messagesRelayed;
    SendToRoom(*room, peer.id, m.receivers == ReceiverGroup::All,
               EventMessage{.sender = peer.actor, .code = m.code, .payload = m.payload},
               m.reliable ? Channel::Reliable : Channel::Unreliable);
}

void RoomService::Handle(Peer& peer, const SendRpc& m) {
    Room* room = CurrentRoom(peer);
    if (!room) {
        Reject(peer, "SendRpc outside a room");
        return;
    }
    // Positive when the stamp lies ahead of the service clock, negative when behind. With
    // stampAheadMs at 500, a stamp 600 ms ahead gives 600 and is refused.
    int32_t offset = ServerTime::Difference(ServerTime::FromStamp(m.timestamp), _clock());
    if (offset < -_options.stampBehindMs || offset > _options.stampAheadMs) {
        Reject(peer, "SendRpc stamped " + std::to_string(offset) + " ms off the service clock");
        return;
    }
    ++_stats.messagesRelayed;
    // The sender has already run its own copy of an "All" message.
    SendToRoom(*room, peer.id, false,
               RpcMessage{.sender = peer.actor,
                          .timestamp = m.timestamp,
                          .component = m.component,
                          .method = m.method,
                          .args = m.args});
}

// ---- helpers ----------------------------------------------------------------------------

void RoomService::Reject(Peer& peer, const std::string& reason) {
    ++_stats.packetsDropped;
    Engine::Log::Warning("rooms: dropped a packet from peer " + std::to_string(peer.id) + ": " +
                         reason);
    if (peer.guard.Strike(_clock())) {
        Engine::Log::Warning("rooms: disconnecting peer " + std::to_string(peer.id) +
                             " for repeated bad packets");
        ++_stats.peersDisconnectedForAbuse;
        Kick(peer.id, DisconnectReason::ProtocolViolation);
    }
}

void RoomService::Kick(PeerId id, DisconnectReason reason) {
    auto it = _peers.find(id);
    if (it == _peers.end()) return;
    // Everything is cleaned up before the host is told, so if the host answers with
    // OnDisconnected, that call finds no entry and does nothing. The id is taken by value because
    // the peer it came from is erased here.
    RemoveFromRoom(it->second);
    _peers.erase(it);
    _host.Disconnect(id, reason);
}

void RoomService::RemoveFromRoom(Peer& peer) {
    if (peer.room.empty()) return;
    // Looked up before the peer's room name is cleared on the next line, as that name is the key.
    auto it = _rooms.find(peer.room);
    peer.room.clear();
    peer.entry = nullptr;
    // The old number is kept for the PlayerLeft message, while the peer goes back to 0, its value
    // outside a room.
    int32_t actor = std::exchange(peer.actor, 0);
    if (it == _rooms.end()) return;
    Room& room = it->second;
    // Removed before the test for emptiness, so the last one out erases the room and nobody is
    // notified.
    std::erase(room.members, peer.id);
    if (room.members.empty()) {
        _rooms.erase(it);
        return;
    }
    SendToRoom(room, peer.id, false, PlayerLeft{.actor = actor});
}

void RoomService::EnterRoom(Peer& peer, Room& room, uint32_t requestId, bool created) {
    peer.room = room.name;
    peer.entry = &room;
    // Numbers only go up while the room exists, so a peer that leaves and returns gets a new one
    // and is not mistaken for its former self.
    peer.actor = room.nextActor++;
    room.members.push_back(peer.id);
    JoinedRoom joined{.requestId = requestId,
                      .created = created,
                      .roomName = room.name,
                      .maxPlayers = room.maxPlayers,
                      .isVisible = room.isVisible,
                      .isOpen = room.isOpen,
                      .roomProperties = room.properties,
                      .localActor = peer.actor};
    // The newcomer is already in the member list, so its own state is in the snapshot too. at()
    // throws for an unknown id, which is why peers leave their room before being erased.
    for (PeerId member : room.members)
        joined.players.push_back(StateOf(_peers.at(member)));
    // The newcomer gets the whole room first, and then the others hear of the newcomer.
    SendTo(peer.id, joined);
    SendToRoom(room, peer.id, false, PlayerJoined{.player = StateOf(peer)});
}

void RoomService::Fail(Peer& peer, uint32_t requestId, ErrorCode code, std::string message) {
    SendTo(peer.id,
           OperationFailed{.requestId = requestId, .code = code, .message = std::move(message)});
}

void RoomService::SendTo(PeerId peer, const ServerMessage& message, Channel channel) {
    _host.Send(peer, Codec::Encode(message), channel);
}

void RoomService::SendToRoom(const Room& room, PeerId self, bool includeSelf,
                             const ServerMessage& message, Channel channel) {
    Packet packet;
    for (PeerId member : room.members) {
        if (member == self && !includeSelf) continue;
        // Encoded once, when the first recipient is found, and reused for the rest; a sender alone
        // in its room costs no encoding.
        if (packet.empty()) packet = Codec::Encode(message);
        _host.Send(member, packet, channel);
    }
}

RoomService::Room* RoomService::CurrentRoom(Peer& peer) {
    // Entries of an unordered_map stay put until erased, and a room is erased only once its
    // last member has left it.
    return peer.entry;
}

PlayerState RoomService::StateOf(const Peer& peer) const {
    return PlayerState{
        .actor = peer.actor, .nickname = peer.nickname, .properties = peer.properties};
}

std::string RoomService::NewRoomName() {
    static constexpr char Alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (;;) {
        std::string name = _namePrefix;
        // Random characters fill up whatever length the prefix leaves. A name already in use is
        // thrown away and drawn again, so a new room cannot take over an existing entry in _rooms.
        while (name.size() < RoomNameLength)
            name += Alphabet[_entropy() % 36];
        if (!_rooms.contains(name)) return name;
    }
}

}  // namespace Services::Rooms
