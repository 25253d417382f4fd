#pragma once
// Binds the player to an identity: anonymous for guests, or proven by a provider (Facebook,
// Google, Apple). A provider sign-in links the provider to the current identity when there is
// one and signs in with it otherwise; after every successful sign-in or link the identity's
// ID token is fetched, which the account manager trades for a game token. A single instance
// kept across scenes; every operation ends in exactly one completion, on the main loop.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/records/GenericJson.h"
#include "engine/core/Coroutine.h"
#include "game/account/IdentityClient.h"
#include "game/core/Singleton.h"

namespace Corvane::SDK {

class CorvaneFirebaseAuthManager : public Core::Singleton<CorvaneFirebaseAuthManager> {
  public:
    using Callback = std::function<void(const Core::GenericJson&)>;

    static constexpr const char* FacebookSigninDomain = "facebook.com";
    static constexpr const char* GoogleSigninDomain = "google.com";
    static constexpr const char* AppleSigninDomain = "apple.com";

    // The identity service and the provider screens (the composition root or a test).
    void SetClients(std::shared_ptr<IdentityClient> identity,
                    std::shared_ptr<ProviderSignIn> providers);
    IdentityClient* identity() const { return _identity.get(); }
    // A provider sign-in screen exists (the stand-in for the Facebook SDK being initialised).
    bool HasProviderSignIn() const { return _providers != nullptr; }

    static bool Initialized();
    std::optional<IdentityUser> GetFirebaseUser() const;
    const std::string& GetUserAuthToken() const { return userIDAsyncToken; }

    void SignUpAnonAuthAccount(Callback postSignInCallback);
    void CommenceFacebookSignIn(Callback postSignInCallback);
    void CommenceGoogleSignIn(Callback postSignInCallback);
    // Its completion is set beforehand in postActionCallback.
    void QuickLoginWithApple();
    void UnlinkFacebookAccount(Callback callback);
    void UnlinkGoogleAccount(Callback callback);
    void UnlinkAppleAccount(Callback callback);
    void SignOutAuthAccount(Callback postSignOutCallback);
    bool HasLinkedToProviderId(const std::string& providerId) const;
    bool IsFacebookLinked() const { return HasLinkedToProviderId(FacebookSigninDomain); }
    bool IsGoogleLinked() const { return HasLinkedToProviderId(GoogleSigninDomain); }
    bool IsAppleLinked() const { return HasLinkedToProviderId(AppleSigninDomain); }

    void Start() override;

    bool ObtainingToken = false;
    std::string userIDAsyncToken;
    std::optional<std::string> previousException;
    Callback postActionCallback;

  private:
    Engine::Coroutine IeStart();
    Engine::Coroutine IeWaitSignedOut();
    void Complete(const Core::GenericJson& result);
    void Fault(const std::string& message);
    void CreateOrLinkAccountFromProvider(const ProviderCredential& credential,
                                         const std::string& providerId);
    void FetchToken();
    void SignInWithProvider(const std::string& providerId);
    void AppleLogin(bool quick);
    void Unlink(const std::string& providerId, Callback callback);
    void LogLite(const std::string& code, const Core::GenericJson& record);

    std::shared_ptr<IdentityClient> _identity;
    std::shared_ptr<ProviderSignIn> _providers;
};

}  // namespace Corvane::SDK
