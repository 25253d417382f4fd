#pragma once
// Standard Base64 (RFC 4648, with padding), and the URL-safe alphabet read back by mapping it
// onto the standard one.

#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class Base64 {
  public:
    static std::string Encode(std::string_view bytes);
    // nullopt when the text is not valid standard Base64.
    static std::optional<std::string> Decode(std::string_view text);
    // "-" and "_" read as "+" and "/" before decoding.
    static std::optional<std::string> DecodeUrlSafe(std::string_view text);
};

}  // namespace Engine
