#pragma once
// The URL-safe Base64 alphabet without padding, as tokens and key sets write their parts.

#include <optional>
#include <string>
#include <string_view>

namespace Auth {

std::string Base64UrlEncode(std::string_view bytes);
// None for any character outside the alphabet, padding, or an impossible length.
std::optional<std::string> Base64UrlDecode(std::string_view text);

}  // namespace Auth
