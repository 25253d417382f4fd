#pragma once
// What a room server and the front say to each other, and how it travels: the front opens
// with a challenge, a room server registers (the address clients should use, its ports and its
// capacity, the room-name tag it held before, if any, and its proof of the shared secret over
// the challenge and the registration), the front grants it a tag, and from then on the server
// reports its load every second. Packets are MessagePack arrays whose first element is the type id;
// the decoder checks sizes, types and counts, and returns nothing partial.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace Services::Rooms {

// The connect data of a room server at the front; clients use ConnectMagic.
inline constexpr uint32_t FrontServerMagic = 0x4D524653;  // "MRFS"
inline constexpr uint32_t FrontProtocolVersion = 2;
// Characters of the tag at the start of a room name: it tells the front which server holds it.
inline constexpr size_t RoomTagLength = 2;

struct ServerRegister {
    uint32_t version = FrontProtocolVersion;
    std::string tag{};   // the one held before (after the front restarted), or empty
    std::string host{};  // IPv4 address clients are sent to
    std::vector<uint32_t> ports{};
    uint32_t maxPeers = 0;
    std::string proof{};  // FrontSecret's proof; empty from a server with no secret
};

struct ServerLoad {
    uint32_t peers = 0;
    uint32_t rooms = 0;
    std::vector<uint32_t> peersPerPort{};  // in the order of the registered ports
};

struct ServerRegistered {
    std::string tag{};
};

// The front's first word to a room server: fresh random bytes the proof must cover.
struct ServerChallenge {
    std::string nonce{};
};

using FrontMessage = std::variant<ServerRegister, ServerLoad, ServerRegistered, ServerChallenge>;

class FrontCodec {
  public:
    static constexpr size_t MaxPackets = 1024;
    static constexpr size_t MaxPorts = 64;
    static constexpr size_t NonceBytes = 32;
    static constexpr size_t MaxProofBytes = 64;

    static std::vector<uint8_t> Encode(const FrontMessage& message);
    // The message, or nothing with the reason in error.
    static std::optional<FrontMessage> Decode(std::span<const uint8_t> packet, std::string& error);
    // A tag is RoomTagLength characters of [a-z0-9].
    static bool ValidTag(const std::string& tag);
};

}  // namespace Services::Rooms
