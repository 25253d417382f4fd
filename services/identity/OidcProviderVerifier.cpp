/*
 * Turns a provider's token into a provider link in three steps: choose the token, have the JWT
 * verifier check it, then match the nonce. The first step that fails ends in a refusal with a
 * message, and the link is filled from the claims after the last one passes.
 */
#include "services/identity/OidcProviderVerifier.h"

#include "common/auth/Crypto.h"
#include "services/identity/IdentityErrors.h"

namespace Services::Identity {

namespace {

// An absent claim and one that is not a string both read as empty, so a malformed nonce counts as
// missing.
std::string ClaimText(const nlohmann::json& claims, const char* key) {
    auto it = claims.find(key);
    return it != claims.end() && it->is_string() ? it->get<std::string>() : std::string();
}

ProviderCheck RefuseToken(std::string message) {
    ProviderCheck check;
    check.message = std::move(message);
    return check;
}

Auth::VerifierOptions VerifierFor(const OidcProviderOptions& options, Auth::UnixClock clock) {
    Auth::VerifierOptions v;
    v.issuers = options.issuers;
    v.audiences = options.audiences;
    v.clockSkewSeconds = options.clockSkewSeconds;
    v.clock = std::move(clock);
    return v;
}

}  // namespace

OidcProviderVerifier::OidcProviderVerifier(OidcProviderOptions options, Auth::KeyLookup keys,
                                           Auth::UnixClock clock)
    : _options(std::move(options)),
      _verifier(VerifierFor(_options, std::move(clock)), std::move(keys)) {}

ProviderCheck OidcProviderVerifier::Verify(const IdpCredential& credential) {
    // The access token stands in when the ID token is empty and the options permit it; otherwise
    // an empty ID token is refused below.
    const std::string& token = !credential.idToken.empty() || !_options.acceptAccessToken
                                   ? credential.idToken
                                   : credential.accessToken;
    if (token.empty())
        return RefuseToken(std::string(Messages::InvalidIdpResponse) + " : id_token is missing");
    auto result = _verifier.Verify(token);
    if (!result.Ok())
        return RefuseToken(std::string(Messages::InvalidIdpResponse) + " : " +
                           Auth::ToText(result.error));

    std::string nonce = ClaimText(result.claims, "nonce");
    // A nonce in the token is checked even when the options do not require one, so a client cannot
    // skip the check by omitting its raw nonce.
    if (_options.requireNonce || !nonce.empty()) {
        if (credential.rawNonce.empty() || nonce.empty() ||
            !Auth::ConstantTimeEquals(Auth::Sha256Hex(credential.rawNonce), nonce))
            return RefuseToken(std::string(Messages::MissingOrInvalidNonce) +
                               " : the nonce does not match the token");
    }
    ProviderCheck check;
    check.ok = true;
    check.link.providerId = _options.providerId;
    check.link.federatedId = result.Subject();
    check.link.email = ClaimText(result.claims, "email");
    check.link.displayName = ClaimText(result.claims, "name");
    return check;
}

}  // namespace Services::Identity
