#pragma once
// The identity operations in the hosted identity toolkit's REST shape: anonymous sign-up,
// sign-in or linking with a provider credential, unlinking, looking a user up, refreshing the
// ID token, and signing out (which revokes the user's refresh tokens). ID tokens are RS256
// JWTs from the key ring; refresh tokens are random, kept hashed and replaced on every use.
// Every operation is safe to call from many threads; none logs a token.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/auth/JwtVerifier.h"
#include "services/identity/IdentityErrors.h"
#include "services/identity/IdentityStore.h"
#include "services/identity/ProviderVerifier.h"
#include "services/identity/RateLimiter.h"
#include "services/identity/SigningKeyRing.h"

namespace Services::Identity {

struct IdentityOptions {
    std::string issuer = "mirefall-identity";
    std::string projectId = "mirefall";  // the audience of ID tokens
    std::string apiKey;                  // when set, requests must carry ?key=
    int64_t idTokenSeconds = 3600;
    int64_t refreshTokenSeconds = 90 * 86'400;
    // A refresh token may be presented again this soon, in case its answer was lost.
    int64_t refreshRetrySeconds = 60;
    int64_t clockSkewSeconds = 30;
    int signUpsPerMinute = 30;  // per address; 0: no limit
    int signInsPerMinute = 60;
    Auth::UnixClock clock = Auth::SystemUnixSeconds;
};

class IdentityService {
  public:
    IdentityService(IdentityOptions options, std::shared_ptr<IdentityStore> store,
                    std::shared_ptr<SigningKeyRing> keys);

    // Verifiers tried in order for a provider id; the first that accepts wins.
    void AddProvider(const std::string& providerId, std::shared_ptr<ProviderVerifier> verifier);
    bool HasProvider(const std::string& providerId) const;

    Reply SignUp(const nlohmann::json& body, const std::string& address);
    Reply SignInWithIdp(const nlohmann::json& body, const std::string& address);
    Reply Update(const nlohmann::json& body);
    Reply Lookup(const nlohmann::json& body);
    // grant_type and refresh_token as given (form or JSON).
    Reply Token(const std::string& grantType, const std::string& refreshToken);
    Reply SignOut(const nlohmann::json& body);
    nlohmann::json Jwks() const;

    bool ApiKeyAccepted(const std::string& key) const;
    const IdentityOptions& Options() const { return _options; }
    Auth::KeyLookup PublicKeyLookup() const { return _keys->Lookup(); }

  private:
    struct Session {
        std::string idToken;
        std::string refreshToken;
    };
    struct Caller {
        Reply error;
        UserRecord user;
    };

    // The user an ID token in the body names, or the refusal.
    bool Authenticate(const nlohmann::json& body, Caller& caller);
    std::string IssueIdToken(const UserRecord& user, const std::string& signInProvider);
    Session StartSession(const UserRecord& user, const std::string& signInProvider);
    nlohmann::json UserJson(const UserRecord& user) const;
    ProviderCheck VerifyCredential(const IdpCredential& credential);
    Reply RateLimited(RateLimiter& limiter, const std::string& address);

    IdentityOptions _options;
    std::shared_ptr<IdentityStore> _store;
    std::shared_ptr<SigningKeyRing> _keys;
    Auth::JwtVerifier _idTokens;
    RateLimiter _signUps;
    RateLimiter _signIns;
    std::map<std::string, std::vector<std::shared_ptr<ProviderVerifier>>> _providers;
};

}  // namespace Services::Identity
