#pragma once
// The desktop's provider sign-in screen: the system browser at the identity service's
// sign-in page for the provider, answered through a loopback redirect (see LoopbackSignIn).
// One sign-in at a time; a new one cancels the one before. A quick sign-in (an existing
// provider session without a screen) does not exist on a desktop and fails at once.

#include <memory>
#include <string>

#include "engine/platform/http/HttpClient.h"
#include "engine/platform/identity/LoopbackSignIn.h"
#include "game/account/IdentityClient.h"

namespace Engine {
class Runtime;
}

namespace Corvane::SDK {

class LoopbackProviderSignIn : public ProviderSignIn {
  public:
    // identityUrl: the identity service whose development providers stand in for the phone's.
    LoopbackProviderSignIn(Engine::HttpClient& http, Engine::Runtime& runtime,
                           std::string identityUrl);
    ~LoopbackProviderSignIn() override;

    void SignIn(const std::string& providerId, const std::string& nonce, bool quick,
                Done done) override;

  private:
    Engine::HttpClient& _http;
    Engine::Runtime& _runtime;
    std::string _identityUrl;
    std::unique_ptr<Engine::LoopbackSignIn> _running;
    std::unique_ptr<Engine::LoopbackSignIn> _finished;
    int _poller = 0;
};

}  // namespace Corvane::SDK
