/*
 * Takes compact tokens apart and builds signed ones. Parsing checks form only; a parsed token
 * proves nothing about its signer until the signature is verified over signingInput.
 */
#include "common/auth/Jwt.h"

#include <stdexcept>

#include "common/auth/Base64Url.h"

namespace Auth {

namespace {

constexpr size_t MaxTokenSize = 16 * 1024;

std::optional<Json> DecodeObject(std::string_view part) {
    auto bytes = Base64UrlDecode(part);
    if (!bytes) return std::nullopt;
    // With exceptions turned off, bad JSON comes back as a discarded value instead of a throw.
    Json value = Json::parse(*bytes, nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<Jwt> Jwt::Parse(std::string_view token) {
    if (token.empty() || token.size() > MaxTokenSize) return std::nullopt;
    size_t first = token.find('.');
    if (first == std::string_view::npos) return std::nullopt;
    size_t second = token.find('.', first + 1);
    if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos)
        return std::nullopt;
    auto header = DecodeObject(token.substr(0, first));
    // For "a.bc.d" first is 1 and second is 4, so this takes two characters from position 2: "bc".
    auto claims = DecodeObject(token.substr(first + 1, second - first - 1));
    auto signature = Base64UrlDecode(token.substr(second + 1));
    if (!header || !claims || !signature) return std::nullopt;
    Jwt jwt;
    jwt.header = std::move(*header);
    jwt.claims = std::move(*claims);
    // The signature covers the encoded text, so it is kept as received; dumping the parsed JSON
    // again could change spacing or member order.
    jwt.signingInput = std::string(token.substr(0, second));
    jwt.signature = std::move(*signature);
    return jwt;
}

std::string SignJwt(const RsaKey& key, std::string_view kid, const Json& claims) {
    if (!key.HasPrivate()) throw std::invalid_argument("signing needs a private key");
    Json header = {{"alg", "RS256"}, {"kid", std::string(kid)}, {"typ", "JWT"}};
    std::string input = Base64UrlEncode(header.dump()) + "." + Base64UrlEncode(claims.dump());
    std::string signature = key.SignSha256(input);
    // SignSha256 reports failure as an empty string, which must not end up as a token with an
    // empty third part.
    if (signature.empty()) throw std::runtime_error("token signing failed");
    return input + "." + Base64UrlEncode(signature);
}

}  // namespace Auth
