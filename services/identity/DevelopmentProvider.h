#pragma once
// A stand-in for one outside identity provider on a machine without the outside world: it
// signs its own provider tokens with a key made at start, serves a sign-in page, and answers
// the page's loopback redirect with a one-use code that only the holder of the PKCE verifier
// can exchange for a token. Off unless the operator switches it on.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "common/auth/JwtVerifier.h"
#include "common/auth/RsaKey.h"
#include "services/http/HttpMessage.h"
#include "services/identity/ProviderVerifier.h"

namespace Services::Identity {

struct DevelopmentProviderOptions {
    std::string providerId;  // "google.com", "facebook.com", "apple.com"
    std::string audience = "mirefall-dev";
    int64_t tokenSeconds = 600;
    int64_t codeSeconds = 120;
    Auth::UnixClock clock = Auth::SystemUnixSeconds;
};

class DevelopmentProvider {
  public:
    explicit DevelopmentProvider(DevelopmentProviderOptions options);

    const std::string& ProviderId() const { return _options.providerId; }
    std::string Issuer() const { return "mirefall-dev:" + _options.providerId; }
    // nonce: the value to put in the token (the hash of the client's raw nonce).
    std::string MintToken(const std::string& userId, const std::string& name = {},
                          const std::string& email = {}, const std::string& nonce = {}) const;
    std::shared_ptr<ProviderVerifier> MakeVerifier() const;

    // The sign-in road: GET and POST of "/dev/<provider>/authorize", POST of ".../token".
    std::string AuthorizePath() const { return "/dev/" + _options.providerId + "/authorize"; }
    std::string TokenPath() const { return "/dev/" + _options.providerId + "/token"; }
    Http::HttpResponse AuthorizePage(const Http::HttpRequest& request) const;
    Http::HttpResponse AuthorizeAnswer(const Http::HttpRequest& request);
    Http::HttpResponse Exchange(const Http::HttpRequest& request);

  private:
    struct Grant {
        std::string challenge;
        std::string redirectUri;
        std::string userId;
        std::string name;
        std::string nonce;
        int64_t expiresAt = 0;
    };

    DevelopmentProviderOptions _options;
    Auth::RsaKey _key;
    std::string _kid;
    std::mutex _mutex;
    std::map<std::string, Grant> _grants;
};

// Only a loopback http redirect may receive a code (native-app sign-in), never another host.
bool IsLoopbackRedirect(const std::string& uri);

}  // namespace Services::Identity
