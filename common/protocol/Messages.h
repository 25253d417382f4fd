#pragma once
// Every message of the room service, written once for the server and the client. A message
// travels as a MessagePack array whose first element is its type id and whose other
// elements are the fields below, in this order (Codec.cpp). Client messages are what the
// server accepts; server messages are what clients accept; the two sets never overlap.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "common/protocol/Protocol.h"
#include "common/protocol/Value.h"

namespace Services::Rooms {

// ---- client to server ------------------------------------------------------------------

struct Hello {
    uint32_t protocolVersion = ProtocolVersion;
    std::string nickname{};
    Properties properties{};
    uint32_t clientTime = 0;  // echoed in Welcome for the first clock sample
};

struct Ping {
    uint32_t clientTime = 0;
};

struct CreateRoom {
    uint32_t requestId = 0;
    uint8_t maxPlayers = Limits::MaxPlayersPerRoom;
    bool isVisible = false;
    bool isOpen = true;
    Properties properties{};
};

struct JoinRoom {
    uint32_t requestId = 0;
    std::string roomName{};
};

struct LeaveRoom {
    uint32_t requestId = 0;
};

struct SetNickname {
    std::string nickname{};
};

struct SetPlayerProperties {
    Properties properties{};
};

struct SetRoomOpen {
    bool isOpen = true;
};

struct RaiseEvent {
    uint8_t code = 0;
    Value payload{};
    ReceiverGroup receivers = ReceiverGroup::Others;
    bool reliable = true;
};

// A named message: the receiver runs the method of the same name on its component of the
// same type. The stamp is the sender's synced server time; the server relays it untouched
// because the sender has already used it for its own copy.
struct SendRpc {
    std::string component{};
    std::string method{};
    std::vector<Value> args{};
    ReceiverGroup target = ReceiverGroup::Others;
    int32_t timestamp = 0;
};

using ClientMessage = std::variant<Hello, Ping, CreateRoom, JoinRoom, LeaveRoom, SetNickname,
                                   SetPlayerProperties, SetRoomOpen, RaiseEvent, SendRpc>;

// Type id on the wire = variant index + this base.
inline constexpr uint8_t ClientMessageIdBase = 1;

// ---- server to client ------------------------------------------------------------------

struct Welcome {
    uint32_t protocolVersion = ProtocolVersion;
    uint32_t clientTime = 0;
    uint32_t serverTime = 0;
};

struct Pong {
    uint32_t clientTime = 0;
    uint32_t serverTime = 0;
};

struct PlayerState {
    int32_t actor = 0;
    std::string nickname{};
    Properties properties{};
};

struct JoinedRoom {
    uint32_t requestId = 0;
    bool created = false;
    std::string roomName{};
    uint8_t maxPlayers = Limits::MaxPlayersPerRoom;
    bool isVisible = false;
    bool isOpen = true;
    Properties roomProperties{};
    int32_t localActor = 0;
    std::vector<PlayerState> players{};  // everyone in the room, the receiver included
};

struct OperationFailed {
    uint32_t requestId = 0;
    ErrorCode code = ErrorCode::InvalidRequest;
    std::string message{};
};

struct LeftRoom {
    uint32_t requestId = 0;
};

struct PlayerJoined {
    PlayerState player{};
};

struct PlayerLeft {
    int32_t actor = 0;
};

// A player's nickname and the properties that changed (nil = removed).
struct PlayerChanged {
    int32_t actor = 0;
    std::string nickname{};
    Properties changed{};
};

struct RoomChanged {
    bool isOpen = true;
};

struct EventMessage {
    int32_t sender = 0;  // stamped by the server
    uint8_t code = 0;
    Value payload{};
};

struct RpcMessage {
    int32_t sender = 0;  // stamped by the server
    int32_t timestamp = 0;
    std::string component{};
    std::string method{};
    std::vector<Value> args{};
};

// From a front that holds no rooms itself: the answer to a create or join is the room server
// to ask instead. The client connects there and sends the same request again.
struct Redirect {
    uint32_t requestId = 0;
    std::string host{};  // an IPv4 address
    uint32_t port = 0;
};

using ServerMessage =
    std::variant<Welcome, Pong, JoinedRoom, OperationFailed, LeftRoom, PlayerJoined, PlayerLeft,
                 PlayerChanged, RoomChanged, EventMessage, RpcMessage, Redirect>;

inline constexpr uint8_t ServerMessageIdBase = 64;

// Name of a message's type, for logs.
const char* MessageName(const ClientMessage& message);
const char* MessageName(const ServerMessage& message);

}  // namespace Services::Rooms
