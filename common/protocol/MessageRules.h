#pragma once
// The content rules of the room protocol: lengths, counts, text encoding, identifier shapes
// and ranges. The decoder applies them to every message it accepts, and the client applies
// the same rules before it sends, so an honest client never trips the server's checks.

#include <string>
#include <string_view>

#include "common/protocol/Messages.h"

namespace Services::Rooms {

class MessageRules {
  public:
    // Each returns an empty string when the content is acceptable, else the reason.
    static std::string Check(const ClientMessage& message);
    static std::string Check(const ServerMessage& message);

    static std::string CheckNickname(std::string_view nickname);
    static std::string CheckProperties(const Properties& properties);
    static std::string CheckValue(const Value& value);
    static std::string CheckRoomName(std::string_view name);
    static std::string CheckIdentifier(std::string_view name);

    static bool IsValidUtf8(std::string_view text);
};

}  // namespace Services::Rooms
