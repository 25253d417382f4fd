#pragma once
// The secret a front and its room servers share, so that only our servers can register and
// have clients sent to them. A server proves it knows the secret without sending it: its
// proof is an HMAC-SHA256, keyed by the secret, over the front's fresh challenge and the
// registration itself, so a proof can be neither replayed on another connection nor moved to
// another address or port. The secret is read from a file and never appears in a log line.

#include <optional>
#include <string>
#include <string_view>

#include "common/rooms/FrontCodec.h"

namespace Services::Rooms {

class FrontSecret {
  public:
    static constexpr size_t MinimumBytes = 16;
    static constexpr size_t MaximumBytes = 4096;

    // The file's content less trailing line ends and blanks; nothing, with the reason, when it
    // cannot be read or is too short or too long.
    static std::optional<std::string> Load(const std::string& path, std::string& error);
    // Fresh random bytes for a challenge.
    static std::string Challenge();
    static std::string Prove(std::string_view secret, std::string_view challenge,
                             const ServerRegister& request);
    // Compares in constant time; an empty proof never passes.
    static bool Verify(std::string_view secret, std::string_view challenge,
                       const ServerRegister& request);
};

}  // namespace Services::Rooms
