#pragma once
// The game's side of the identity service: anonymous sign-in, sign-in and linking with a
// provider credential, unlinking, sign-out and the ID token, over the main loop's HTTP client
// (answers arrive between frames, as callbacks). The current user survives restarts: its uid,
// providers and refresh token live in the protected settings store given, and every rotated
// refresh token is saved before the answer is handed on. Operations can be cancelled; a
// cancelled operation never calls back. Nothing here logs a token.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/http/HttpClient.h"
#include "engine/platform/identity/IdentityTypes.h"
#include "engine/platform/settings/SettingsStore.h"

namespace Engine {

struct IdentityClientOptions {
    std::string baseUrl;  // "http://127.0.0.1:5057"
    std::string apiKey;   // sent as ?key= when set
    double timeoutSeconds = 30.0;
    // Seconds on a steady clock, for the ID token's age.
    std::function<double()> now;
};

class IdentityServiceClient {
  public:
    using Done = std::function<void(const IdentityResult&)>;
    using Operation = uint64_t;

    // Setting keys in the store given.
    static constexpr const char* UidKey = "identity.uid";
    static constexpr const char* RefreshTokenKey = "identity.refreshToken";
    static constexpr const char* ProvidersKey = "identity.providers";

    IdentityServiceClient(HttpClient& http, SettingsStore& store, IdentityClientOptions options);
    ~IdentityServiceClient();
    IdentityServiceClient(const IdentityServiceClient&) = delete;
    IdentityServiceClient& operator=(const IdentityServiceClient&) = delete;

    std::optional<IdentityUser> CurrentUser() const { return _user; }

    Operation SignInAnonymously(Done done);
    Operation SignInWithCredential(const ProviderCredential& credential, Done done);
    // Links to the current user; CredentialInUse when the credential belongs to someone else.
    Operation LinkWithCredential(const ProviderCredential& credential, Done done);
    Operation Unlink(const std::string& providerId, Done done);
    // Forgets the user here at once and asks the service to revoke its refresh tokens.
    void SignOut();
    // value = the ID token; a cached one is answered at once unless forceRefresh.
    Operation GetIdToken(bool forceRefresh, Done done);

    // False when the operation has already ended.
    bool Cancel(Operation operation);

  private:
    struct Pending;
    using Next = std::function<void(Operation, const nlohmann::json&)>;

    Operation Begin(Done done);
    // Posts JSON to "/v1/<path>"; on success calls next, otherwise ends the operation.
    void Post(Operation op, const std::string& path, const nlohmann::json& body, Next next);
    void PostToken(Operation op, Next next);
    void WithFreshToken(Operation op, std::function<void(Operation)> next);
    void Finish(Operation op, IdentityResult result);
    void Fail(Operation op, int status, const std::string& message, bool networkError);
    void TakeSession(const nlohmann::json& answer, const char* idKey, const char* refreshKey,
                     const char* expiresKey);
    void LookUpAndFinish(Operation op);
    void SetProviders(const nlohmann::json& providerUserInfo);
    void ForgetUser();
    void Persist();
    std::string Url(const std::string& path) const;
    double Now() const;

    HttpClient& _http;
    SettingsStore& _store;
    IdentityClientOptions _options;
    std::optional<IdentityUser> _user;
    std::string _refreshToken;
    std::string _idToken;
    double _idTokenExpiresAt = 0;
    std::map<Operation, std::unique_ptr<Pending>> _pending;
    Operation _nextOperation = 1;
    // One refresh at a time: the service rotates the refresh token, so two refreshes racing
    // with the same one would leave only the later answer's token alive.
    HttpClient::RequestId _refreshRequest = 0;
    std::vector<std::pair<Operation, Next>> _refreshWaiters;
};

}  // namespace Engine
