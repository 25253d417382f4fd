#pragma once
// What the identity manager needs from an identity service: anonymous users, sign-in and
// linking with a provider credential, unlinking, signing out, the current user kept across
// runs and its ID token. Every call completes exactly once, on the main loop.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::SDK {

struct IdentityUser {
    std::string uid;
    std::vector<std::string> providers;  // "google.com", ...; empty for an anonymous user
};

struct IdentityResult {
    enum class Kind { Success, Cancelled, Failed };
    Kind kind = Kind::Success;
    // The identity service's error code; CredentialInUse when the credential already
    // belongs to another identity.
    int errorCode = 0;
    std::string message;
    std::string value;  // the ID token, where one is asked for

    static constexpr int CredentialInUse = 10;
    bool ok() const { return kind == Kind::Success; }
};

// A credential proven by a provider: its id, and its ID token or access token.
struct ProviderCredential {
    std::string providerId;
    std::string idToken;
    std::string accessToken;
    std::string rawNonce;
    std::string authorizationCode;
};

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
    struct Outcome {
        IdentityResult::Kind kind = IdentityResult::Kind::Success;
        std::string message;
        ProviderCredential credential;
    };
    using Done = std::function<void(const Outcome&)>;
    virtual ~ProviderSignIn() = default;
    // quick: only an existing provider session, no sign-in screen (fails without one).
    virtual void SignIn(const std::string& providerId, const std::string& nonce, bool quick,
                        Done done) = 0;
    virtual void SignOut(const std::string& providerId) { (void)providerId; }
};

}  // namespace Corvane::SDK
