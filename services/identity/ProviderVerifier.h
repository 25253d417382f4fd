#pragma once
// Proof that a credential from an identity provider is real: each provider has its own way of
// checking (a signed ID token, an access token asked about at the provider), all ending in the
// provider's user id, or in a refusal with a stable message.

#include <string>

#include "services/identity/UserRecord.h"

namespace Services::Identity {

// What a client sends in signInWithIdp's postBody.
struct IdpCredential {
    std::string providerId;
    std::string idToken;
    std::string accessToken;
    std::string rawNonce;
};

struct ProviderCheck {
    bool ok = false;
    std::string message;  // "INVALID_IDP_RESPONSE : ..." when refused
    ProviderLink link;
};

class ProviderVerifier {
  public:
    virtual ~ProviderVerifier() = default;
    virtual ProviderCheck Verify(const IdpCredential& credential) = 0;
};

}  // namespace Services::Identity
