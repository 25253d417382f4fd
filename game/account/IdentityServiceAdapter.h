/*
 * Lets code written against IdentityClient run on the engine's identity client. Each operation is
 * handed over with its arguments unchanged, and the callback is moved along, so completion is
 * entirely the wrapped client's doing.
 */
#pragma once
// The identity manager's view of the identity client library: the user it keeps in the
// protected settings store, and its operations as they are.

#include <memory>
#include <string>

#include "engine/platform/identity/IdentityServiceClient.h"
#include "game/account/IdentityClient.h"

namespace Corvane::SDK {

class IdentityServiceAdapter : public IdentityClient {
  public:
    IdentityServiceAdapter(Engine::HttpClient& http, Engine::SettingsStore& store,
                           std::string baseUrl);

    // Ready from construction, as the adapter has no start-up step; this says nothing about
    // whether the service can be reached.
    bool IsReady() const override { return true; }
    std::optional<IdentityUser> CurrentUser() const override { return _client.CurrentUser(); }
    void SignInAnonymously(Done done) override { _client.SignInAnonymously(std::move(done)); }
    void SignInWithCredential(const ProviderCredential& credential, Done done) override {
        _client.SignInWithCredential(credential, std::move(done));
    }
    void LinkWithCredential(const ProviderCredential& credential, Done done) override {
        _client.LinkWithCredential(credential, std::move(done));
    }
    void Unlink(const std::string& providerId, Done done) override {
        _client.Unlink(providerId, std::move(done));
    }
    void SignOut() override { _client.SignOut(); }
    void GetIdToken(bool forceRefresh, Done done) override {
        _client.GetIdToken(forceRefresh, std::move(done));
    }

  private:
    // Holds the user and tokens; the adapter keeps no state of its own that could fall out of
    // step.
    Engine::IdentityServiceClient _client;
};

}  // namespace Corvane::SDK
