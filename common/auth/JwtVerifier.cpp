/*
 * Decides whether a token is accepted and, if not, why. Verify takes the parts from Jwt::Parse,
 * checks algorithm, key and signature, and only then judges the claims, returning at the first
 * failed check with that check's error. The claims are copied into the result as the last step, so
 * a refused result carries none. Verify keeps no state between calls; the expectations, the clock
 * and the key lookup are fixed in the constructor.
 */
#include "common/auth/JwtVerifier.h"

#include <algorithm>
#include <chrono>

#include "common/auth/Jwt.h"

namespace Auth {

namespace {

// Takes whole and fractional numbers, cutting the fraction: 100.9 becomes 100. A missing claim, or
// one of another type such as the string "100", returns false and leaves out unchanged.
bool NumericClaim(const Json& claims, const char* key, int64_t& out) {
    auto it = claims.find(key);
    if (it == claims.end() || !it->is_number()) return false;
    out = it->is_number_float() ? static_cast<int64_t>(it->get<double>()) : it->get<int64_t>();
    return true;
}

bool Contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool AudienceMatches(const Json& claims, const std::vector<std::string>& expected) {
    if (expected.empty()) return true;
    auto it = claims.find("aud");
    if (it == claims.end()) return false;
    if (it->is_string()) return Contains(expected, it->get<std::string>());
    if (!it->is_array()) return false;
    // Entries that are not strings are skipped and one match is enough: ["a", 5, "b"] matches an
    // expected "b".
    for (const auto& aud : *it)
        if (aud.is_string() && Contains(expected, aud.get<std::string>())) return true;
    return false;
}

}  // namespace

const char* ToText(TokenError error) {
    switch (error) {
        case TokenError::None:
            return "token valid";
        case TokenError::Malformed:
            return "token malformed";
        case TokenError::UnsupportedAlgorithm:
            return "token algorithm not accepted";
        case TokenError::UnknownKey:
            return "token signed by an unknown key";
        case TokenError::BadSignature:
            return "token signature invalid";
        case TokenError::WrongIssuer:
            return "token issuer not accepted";
        case TokenError::WrongAudience:
            return "token audience not accepted";
        case TokenError::Expired:
            return "token expired";
        case TokenError::NotYetValid:
            return "token not yet valid";
        case TokenError::MissingSubject:
            return "token has no subject";
    }
    // Reached only by a value outside the enum. The switch has no default case, so compilers can
    // warn when a new error has no text.
    return "token invalid";
}

int64_t SystemUnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Gives an empty string for a refused token too: its claims are still a null JSON value, on which
// find returns end().
std::string VerifiedToken::Subject() const {
    auto it = claims.find("sub");
    return it != claims.end() && it->is_string() ? it->get<std::string>() : std::string();
}

JwtVerifier::JwtVerifier(VerifierOptions options, KeyLookup keys)
    : _options(std::move(options)), _keys(std::move(keys)) {
    // Calling an empty std::function throws, so a caller who clears the clock gets the system
    // clock back.
    if (!_options.clock) _options.clock = SystemUnixSeconds;
}

VerifiedToken JwtVerifier::Verify(std::string_view token) const {
    VerifiedToken result;
    auto jwt = Jwt::Parse(token);
    // A fresh result already holds Malformed, so no error needs to be set here.
    if (!jwt) return result;

    auto alg = jwt->header.find("alg");
    if (alg == jwt->header.end() || !alg->is_string() || alg->get<std::string>() != "RS256") {
        result.error = TokenError::UnsupportedAlgorithm;
        return result;
    }
    // Extensions we do not know must not be ignored when the token says they are critical.
    if (jwt->header.contains("crit")) {
        result.error = TokenError::UnsupportedAlgorithm;
        return result;
    }
    // Keys come only from the trusted set, never from the token ("jwk", "x5u", "jku").
    auto kid = jwt->header.find("kid");
    if (kid == jwt->header.end() || !kid->is_string()) {
        result.error = TokenError::UnknownKey;
        return result;
    }
    // Stored before the lookup, so a result refused from here on still names the key id that the
    // token claimed.
    result.kid = kid->get<std::string>();
    // An empty lookup function counts as a set without keys.
    auto key = _keys ? _keys(result.kid) : std::nullopt;
    if (!key) {
        result.error = TokenError::UnknownKey;
        return result;
    }
    if (!key->VerifySha256(jwt->signingInput, jwt->signature)) {
        result.error = TokenError::BadSignature;
        return result;
    }

    const Json& claims = jwt->claims;
    auto iss = claims.find("iss");
    if (!_options.issuers.empty() && (iss == claims.end() || !iss->is_string() ||
                                      !Contains(_options.issuers, iss->get<std::string>()))) {
        result.error = TokenError::WrongIssuer;
        return result;
    }
    if (!AudienceMatches(claims, _options.audiences)) {
        result.error = TokenError::WrongAudience;
        return result;
    }
    int64_t now = _options.clock();
    int64_t skew = _options.clockSkewSeconds;
    int64_t exp = 0;
    // The skew lengthens the token's life: with exp 1000 and a skew of 60 it still holds at 1059
    // and is expired at 1060. A token without a numeric exp counts as expired.
    if (!NumericClaim(claims, "exp", exp) || now >= exp + skew) {
        result.error = TokenError::Expired;
        return result;
    }
    int64_t at = 0;
    // Both claims are optional, and a missing one passes. With now 1000 and a skew of 60, a time
    // of 1060 passes and 1061 is refused.
    if ((NumericClaim(claims, "nbf", at) && at > now + skew) ||
        (NumericClaim(claims, "iat", at) && at > now + skew)) {
        result.error = TokenError::NotYetValid;
        return result;
    }
    auto sub = claims.find("sub");
    if (sub == claims.end() || !sub->is_string() || sub->get<std::string>().empty()) {
        result.error = TokenError::MissingSubject;
        return result;
    }
    result.error = TokenError::None;
    result.claims = claims;
    return result;
}

}  // namespace Auth
