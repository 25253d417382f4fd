#pragma once
// Checks an OpenID Connect ID token of a provider (Google, Apple, the development providers):
// signed by one of the provider's published keys, issued by it, for one of our client ids,
// not expired; and, when a nonce is involved, the token's nonce is the SHA-256 of the raw
// nonce the client kept.

#include <string>
#include <vector>

#include "common/auth/JwtVerifier.h"
#include "services/identity/ProviderVerifier.h"

namespace Services::Identity {

struct OidcProviderOptions {
    std::string providerId;
    std::vector<std::string> issuers;
    std::vector<std::string> audiences;  // our client ids at the provider
    bool requireNonce = false;
    // Development providers hand their token over as an access token too.
    bool acceptAccessToken = false;
    int64_t clockSkewSeconds = 60;
};

class OidcProviderVerifier final : public ProviderVerifier {
  public:
    OidcProviderVerifier(OidcProviderOptions options, Auth::KeyLookup keys, Auth::UnixClock clock);
    ProviderCheck Verify(const IdpCredential& credential) override;

  private:
    OidcProviderOptions _options;
    Auth::JwtVerifier _verifier;
};

}  // namespace Services::Identity
