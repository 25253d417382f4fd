#pragma once
// The identity client over our identity service's HTTP interface: anonymous sign-up, sign-in
// and linking with a provider credential, unlinking, sign-out and ID tokens fresh from the
// refresh token. The signed-in user outlives the run in a file of its own in the user's data
// folder (owner-only), apart from the stored settings, as a phone's identity SDK keeps its user
// apart from the game's preferences. Requests go through the game's HTTP client, so answers
// arrive between frames.

#include <filesystem>
#include <string>

#include "engine/platform/http/HttpClient.h"
#include "game/account/IdentityClient.h"

namespace Corvane::SDK {

class IdentityServiceClient : public IdentityClient {
  public:
    static constexpr int TimeoutSeconds = 30;

    // baseUrl: the identity service ("http://127.0.0.1:PORT"); stateFile: where the user is
    // kept (empty: in memory only).
    IdentityServiceClient(Engine::HttpClient& http, std::string baseUrl,
                          std::filesystem::path stateFile);

    bool IsReady() const override { return !_baseUrl.empty(); }
    std::optional<IdentityUser> CurrentUser() const override;
    void SignInAnonymously(Done done) override;
    void SignInWithCredential(const ProviderCredential& credential, Done done) override;
    void LinkWithCredential(const ProviderCredential& credential, Done done) override;
    void Unlink(const std::string& providerId, Done done) override;
    void SignOut() override;
    void GetIdToken(bool forceRefresh, Done done) override;

    static std::filesystem::path DefaultStateFile();

  private:
    struct State {
        std::string localId, idToken, refreshToken;
        std::vector<std::string> providers;
    };
    using JsonDone = std::function<void(const IdentityResult&, const std::string& body)>;
    void PostJson(const std::string& path, const std::string& body, JsonDone done);
    void IdpRequest(const ProviderCredential& credential, bool link, Done done);
    void Lookup(Done done);
    void Load();
    void Save() const;

    Engine::HttpClient& _http;
    std::string _baseUrl;
    std::filesystem::path _stateFile;
    State _state;
};

}  // namespace Corvane::SDK
