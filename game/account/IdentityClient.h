#pragma once
// What the identity manager needs from an identity service: anonymous users, sign-in and
// linking with a provider credential, unlinking, signing out, the current user kept across
// runs and its ID token. Every call completes exactly once, on the main loop.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/identity/IdentityTypes.h"
#include "engine/platform/identity/LoopbackSignIn.h"

namespace Corvane::SDK {

// The values are the identity client library's own.
using IdentityUser = Engine::IdentityUser;
using IdentityResult = Engine::IdentityResult;
using ProviderCredential = Engine::ProviderCredential;

class IdentityClient {
  public:
    using Done = std::function<void(const IdentityResult&)>;
    virtual ~IdentityClient() = default;

    virtual bool IsReady() const = 0;
    virtual std::optional<IdentityUser> CurrentUser() const = 0;
    virtual void SignInAnonymously(Done done) = 0;
    virtual void SignInWithCredential(const ProviderCredential& credential, Done done) = 0;
    virtual void LinkWithCredential(const ProviderCredential& credential, Done done) = 0;
    virtual void Unlink(const std::string& providerId, Done done) = 0;
    virtual void SignOut() = 0;
    // value = the ID token.
    virtual void GetIdToken(bool forceRefresh, Done done) = 0;
};

// The desktop stand-in for a phone's provider sign-in screen: proves the player to a provider
// and hands back its credential. nonce: the hash to put in the provider's token.
class ProviderSignIn {
  public:
    using Outcome = Engine::SignInOutcome;
    using Done = std::function<void(const Outcome&)>;
    virtual ~ProviderSignIn() = default;
    // quick: only an existing provider session, no sign-in screen (fails without one).
    virtual void SignIn(const std::string& providerId, const std::string& nonce, bool quick,
                        Done done) = 0;
    virtual void SignOut(const std::string& providerId) { (void)providerId; }
};

}  // namespace Corvane::SDK
