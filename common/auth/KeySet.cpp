/*
 * Keeps RSA public keys in a list by key id and converts them to and from a JSON Web Key Set.
 * Parse fills its set through Add, so the rules of Add, public half only and first key per id
 * wins, hold for loaded sets as well.
 */
#include "common/auth/KeySet.h"

#include "common/auth/Base64Url.h"
#include "common/auth/Crypto.h"

namespace Auth {

using Json = nlohmann::json;

namespace {

bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// A missing member and one that is not a string both read as empty, and Parse then treats them
// alike.
std::string StringMember(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void KeySet::Add(std::string kid, const RsaKey& key) {
    if (Find(kid)) return;
    // PublicOnly may throw; it runs before the list grows, so the set is then unchanged.
    _keys.emplace_back(std::move(kid), key.PublicOnly());
}

// Walks the list in insertion order. The returned RsaKey is a copy that shares the stored key's
// OpenSSL handle.
std::optional<RsaKey> KeySet::Find(std::string_view kid) const {
    for (const auto& [id, key] : _keys)
        if (id == kid) return key;
    return std::nullopt;
}

std::vector<std::string> KeySet::KeyIds() const {
    std::vector<std::string> ids;
    for (const auto& entry : _keys)
        ids.push_back(entry.first);
    return ids;
}

Json KeySet::ToJson() const {
    Json keys = Json::array();
    for (const auto& [id, key] : _keys) {
        keys.push_back({{"kty", "RSA"},
                        {"use", "sig"},
                        {"alg", "RS256"},
                        {"kid", id},
                        {"n", Base64UrlEncode(key.Modulus())},
                        {"e", Base64UrlEncode(key.Exponent())}});
    }
    // The inner braces are a pair starting with a string, which the JSON library turns into an
    // object member.
    return {{"keys", keys}};
}

std::optional<KeySet> KeySet::Parse(std::string_view text, std::string* error) {
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Fail(error, "key set is not a JSON object");
        return std::nullopt;
    }
    auto keys = doc.find("keys");
    if (keys == doc.end() || !keys->is_array()) {
        Fail(error, "key set has no \"keys\" list");
        return std::nullopt;
    }
    KeySet set;
    for (const auto& entry : *keys) {
        if (!entry.is_object() || StringMember(entry, "kty") != "RSA") continue;
        std::string use = StringMember(entry, "use");
        std::string alg = StringMember(entry, "alg");
        // Both members are optional, so only a present, different value excludes the key: "alg" of
        // "RS512" is skipped, no "alg" passes.
        if ((!use.empty() && use != "sig") || (!alg.empty() && alg != "RS256")) continue;
        std::string kid = StringMember(entry, "kid");
        auto n = Base64UrlDecode(StringMember(entry, "n"));
        auto e = Base64UrlDecode(StringMember(entry, "e"));
        std::optional<RsaKey> key;
        if (n && e) key = RsaKey::FromModulusExponent(*n, *e);
        // Keys of other kinds were skipped above, but an RSA signing key without an id or with
        // unusable numbers fails the whole set.
        if (kid.empty() || !key) {
            Fail(error, "key \"" + kid + "\" is not a usable RSA key");
            return std::nullopt;
        }
        set.Add(std::move(kid), *key);
    }
    return set;
}

std::string KeySet::Thumbprint(const RsaKey& key) {
    // Members in lexical order with no white space, as the thumbprint requires.
    std::string canonical = "{\"e\":\"" + Base64UrlEncode(key.Exponent()) +
                            "\",\"kty\":\"RSA\",\"n\":\"" + Base64UrlEncode(key.Modulus()) + "\"}";
    // The digest has 32 bytes, so the id has 43 characters.
    return Base64UrlEncode(Sha256(canonical));
}

}  // namespace Auth
