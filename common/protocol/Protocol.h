#pragma once
// Constants of the room service's wire protocol that both ends must agree on: the protocol
// version, the ENet connect magic, the channels, the reasons a connection is closed with,
// and the size limits every packet is checked against. The message layouts are Messages.h.

#include <cstddef>
#include <cstdint>

namespace Services::Rooms {

inline constexpr uint32_t ProtocolVersion = 1;

// Sent as the ENet connect data; anything else is not one of our clients. Both ends also set
// ENet's CRC32 checksum on every datagram: ENet mixes the connection's random 32-bit id into
// it, so a datagram forged without that id (a spoofed disconnect) is dropped unread. A client
// without the checksum cannot talk to us at all, hence the new magic.
inline constexpr uint32_t ConnectMagic = 0x4D524632;  // "MRF2"

// Channel 0 carries everything reliable and ordered; channel 1 carries clock pings and
// unreliable events.
enum class Channel : uint8_t { Reliable = 0, Unreliable = 1 };
inline constexpr size_t ChannelCount = 2;

// The 32-bit data of an ENet disconnect. Zero is what ENet reports for a time-out, so every
// deliberate reason is non-zero.
enum class DisconnectReason : uint32_t {
    TransportTimeout = 0,
    ClientLogic = 1,
    ServerLogic = 2,
    ServerTimeout = 3,
    ProtocolViolation = 4,
    ProtocolMismatch = 5,
    ServerShutdown = 6,
    ServerFull = 7,   // no slot left, or too many connections from the peer's address
    IdleTimeout = 8,  // connected but in no room for too long
};

enum class ReceiverGroup : uint8_t { Others = 0, All = 1 };

// Why a room operation failed.
enum class ErrorCode : uint8_t {
    InvalidRequest = 1,
    AlreadyInRoom = 2,
    RoomNotFound = 3,
    RoomFull = 4,
    RoomClosed = 5,
    NotInRoom = 6,
};

const char* ErrorCodeName(ErrorCode code);
const char* DisconnectReasonName(DisconnectReason reason);

struct Limits {
    static constexpr size_t MaxClientPacketBytes = 4096;
    static constexpr size_t MaxServerPacketBytes = 32768;
    static constexpr size_t MaxNicknameBytes = 64;
    static constexpr size_t MaxPropertyKeyBytes = 32;
    static constexpr size_t MaxProperties = 16;
    static constexpr size_t MaxStringBytes = 256;
    static constexpr size_t MaxBytesLength = 1024;
    static constexpr size_t MaxArrayLength = 32;
    static constexpr int MaxValueDepth = 3;  // a value, an array of them, an array of arrays
    static constexpr size_t MaxRoomNameBytes = 64;
    static constexpr size_t MaxIdentifierBytes = 64;
    static constexpr size_t MaxRpcArguments = 16;
    static constexpr size_t MaxMessageTextBytes = 256;
    static constexpr uint8_t MaxEventCode = 199;
    static constexpr uint8_t MaxPlayersPerRoom = 2;
};

}  // namespace Services::Rooms
