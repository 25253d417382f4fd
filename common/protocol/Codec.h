#pragma once
// Turns room-service messages into packets and back. A packet is one MessagePack array: the
// message's type id, then its fields in the order Messages.h lists them. Integer values of a
// `Value` travel as fixed-size extension types so their width survives the trip.
//
// Decoding is the service's first line of defence: it checks the packet's size, bounds what
// the MessagePack reader may allocate, demands the exact field count and types of the
// message, rejects trailing bytes, and then applies MessageRules. Anything else is refused
// with a reason for the log; nothing partial is ever returned.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/protocol/Messages.h"

namespace Services::Rooms {

using Packet = std::vector<uint8_t>;

class Codec {
  public:
    static Packet Encode(const ClientMessage& message);
    static Packet Encode(const ServerMessage& message);

    // The message, or nothing with the reason in error.
    static std::optional<ClientMessage> DecodeClient(std::span<const uint8_t> packet,
                                                     std::string& error);
    static std::optional<ServerMessage> DecodeServer(std::span<const uint8_t> packet,
                                                     std::string& error);
};

}  // namespace Services::Rooms
