#pragma once
// A compact JSON Web Token taken apart (header, claims, the signed text and the signature),
// and the one way this system writes one: RS256 under a key with its key id.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/auth/RsaKey.h"

namespace Auth {

using Json = nlohmann::json;

struct Jwt {
    Json header;
    Json claims;
    std::string signingInput;  // "header.payload" as it came
    std::string signature;     // decoded bytes

    // None unless the text has three Base64URL parts and header and claims are JSON objects.
    static std::optional<Jwt> Parse(std::string_view token);
};

// Throws std::invalid_argument for a key without its private half.
std::string SignJwt(const RsaKey& key, std::string_view kid, const Json& claims);

}  // namespace Auth
