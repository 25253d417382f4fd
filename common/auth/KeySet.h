#pragma once
// The public halves of the signing keys, by key id, and their published form (a JSON Web Key
// Set: {"keys": [{"kty": "RSA", "kid", "n", "e", ...}]}). Verifiers read it; issuers publish it.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/auth/RsaKey.h"

namespace Auth {

class KeySet {
  public:
    // Keeps only the public half. A second key under a known id is ignored.
    void Add(std::string kid, const RsaKey& key);
    std::optional<RsaKey> Find(std::string_view kid) const;
    std::vector<std::string> KeyIds() const;
    bool Empty() const { return _keys.empty(); }

    nlohmann::json ToJson() const;
    // Keys that are not RSA signing keys for RS256 are left out; a document without a
    // "keys" list, or a key with a broken modulus, fails with the reason in error.
    static std::optional<KeySet> Parse(std::string_view text, std::string* error = nullptr);

    // The key's RFC 7638 thumbprint: a stable id that names the key itself.
    static std::string Thumbprint(const RsaKey& key);

  private:
    std::vector<std::pair<std::string, RsaKey>> _keys;
};

}  // namespace Auth
