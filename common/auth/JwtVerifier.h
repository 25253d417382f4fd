#pragma once
// Checks an RS256 token the way every relying party here must: the algorithm is RS256 and
// nothing else (no "none", no HMAC keyed with a public key), the key id names a known key,
// the signature holds, and the issuer, audience, subject, expiry, issue time and not-before
// claims agree with the expectations, allowing a small clock skew. The clock is injected.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/auth/SharedKeySet.h"

namespace Auth {

enum class TokenError {
    None,
    Malformed,
    UnsupportedAlgorithm,
    UnknownKey,
    BadSignature,
    WrongIssuer,
    WrongAudience,
    Expired,
    NotYetValid,
    MissingSubject,
};

// A short fixed text per error ("token expired"); never contains the token.
const char* ToText(TokenError error);

// Seconds since 1970-01-01 UTC.
using UnixClock = std::function<int64_t()>;
int64_t SystemUnixSeconds();

struct VerifierOptions {
    // A token is accepted when its "iss" is one of these (none given: any issuer).
    std::vector<std::string> issuers;
    // ... and its "aud" (a text or a list) holds one of these (none given: any audience).
    std::vector<std::string> audiences;
    int64_t clockSkewSeconds = 60;
    UnixClock clock = SystemUnixSeconds;
};

struct VerifiedToken {
    TokenError error = TokenError::Malformed;
    nlohmann::json claims;  // filled only when accepted
    std::string kid;

    bool Ok() const { return error == TokenError::None; }
    std::string Subject() const;
};

class JwtVerifier {
  public:
    JwtVerifier(VerifierOptions options, KeyLookup keys);
    VerifiedToken Verify(std::string_view token) const;

  private:
    VerifierOptions _options;
    KeyLookup _keys;
};

}  // namespace Auth
