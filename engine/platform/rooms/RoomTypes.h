#pragma once
// What the game sees of the room service: players, the current room, raised events, named
// messages and the reasons a connection ends. The typed values and property sets are the
// wire protocol's own, so nothing is converted on the way in or out.

#include <cstdint>
#include <string>
#include <vector>

#include "common/protocol/Protocol.h"
#include "common/protocol/Value.h"

namespace Engine::Rooms {

using Value = Services::Rooms::Value;
using Properties = Services::Rooms::Properties;
using ReceiverGroup = Services::Rooms::ReceiverGroup;
using ErrorCode = Services::Rooms::ErrorCode;

// Why the connection to the service ended (None while it has not).
enum class DisconnectCause {
    None,
    ExceptionOnConnect,             // the service could not be reached or refused the connection
    ServerAddressInvalid,           // the address did not resolve
    ClientTimeout,                  // this client stopped hearing from the service
    ServerTimeout,                  // the service stopped hearing from this client
    DisconnectByClientLogic,        // this client asked for it
    DisconnectByServerLogic,        // the service closed the connection (shutdown, kick)
    DisconnectByProtocolViolation,  // the service dropped this client for bad packets
    ProtocolMismatch,               // the service speaks another protocol version
    ServerFull,                     // the service has no slot for this client
    DisconnectByServerReasonUnknown,
};

const char* DisconnectCauseName(DisconnectCause cause);

enum class ClientState {
    Disconnected,
    Connecting,         // transport up or coming up, no welcome yet
    ConnectedToMaster,  // welcomed, in no room
    Joining,            // create or join sent
    InRoom,
    Leaving,
    Disconnecting,
};

struct Player {
    int32_t ActorNumber = 0;
    std::string NickName{};
    Properties CustomProperties{};
    bool IsLocal = false;
};

struct RoomInfo {
    std::string Name{};
    uint8_t MaxPlayers = 2;
    bool IsVisible = false;
    bool IsOpen = true;
    Properties CustomProperties{};
    std::vector<Player> Players{};  // in order of entry, the local player included

    int PlayerCount() const { return static_cast<int>(Players.size()); }
};

struct RoomOptions {
    uint8_t MaxPlayers = 2;
    bool IsVisible = false;
    bool IsOpen = true;
    Properties CustomRoomProperties{};
};

// A raised event as the receiver gets it.
struct RoomEvent {
    uint8_t Code = 0;
    Value Payload{};
    int32_t Sender = 0;
};

// A named message as the receiver gets it: run `Method` on the component named `Component`.
struct RpcCall {
    std::string Component{};
    std::string Method{};
    std::vector<Value> Args{};
    int32_t Sender = 0;
    int32_t Timestamp = 0;  // the sender's server time stamp, ms

    // The stamp as network time in seconds, comparable with RoomClient::Time().
    double SentTime() const { return static_cast<uint32_t>(Timestamp) / 1000.0; }
};

}  // namespace Engine::Rooms
