#pragma once
// Checks a Facebook access token by asking the configured token-inspection endpoint
// (".../debug_token?input_token=T&access_token=APP_TOKEN") whether it is valid, for our app,
// and not expired. The app token is a secret: it comes from a setting and is never logged.

#include <string>

#include "common/auth/JwtVerifier.h"
#include "services/identity/HttpFetch.h"
#include "services/identity/ProviderVerifier.h"

namespace Services::Identity {

struct FacebookOptions {
    std::string inspectionUrl;  // e.g. https://graph.facebook.com/debug_token
    std::string appId;
    std::string appToken;
};

class FacebookTokenVerifier final : public ProviderVerifier {
  public:
    FacebookTokenVerifier(FacebookOptions options, Auth::UnixClock clock, HttpGet get = nullptr);
    ProviderCheck Verify(const IdpCredential& credential) override;

  private:
    FacebookOptions _options;
    Auth::UnixClock _clock;
    HttpGet _get;
};

}  // namespace Services::Identity
