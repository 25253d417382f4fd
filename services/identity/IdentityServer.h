#pragma once
// The identity service as one object: its store, signing keys, provider verifiers (real ones
// where configured, development ones where switched on) and the HTTP server. mirefall-identity
// runs it alone; mirefall-server hosts it beside the other services and hands its public keys
// to the web service in-process.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/auth/KeySet.h"
#include "services/http/HttpServer.h"
#include "services/identity/DevelopmentProvider.h"
#include "services/identity/IdentityService.h"

namespace Services::Identity {

struct OidcProviderSettings {
    std::vector<std::string> audiences;  // our client ids; none: provider off
    std::string keysSource;              // URL or file of the provider's published keys
    std::vector<std::string> issuers;
};

struct IdentityServerOptions {
    std::string bindAddress = "127.0.0.1";
    uint16_t port = 0;
    int threads = 4;
    // Signing keys live in <dataFolder>/identity-keys and users in <dataFolder>/identity.sqlite
    // unless storeUrl names another database. No folder: everything in memory.
    std::string dataFolder;
    std::string storeUrl;
    IdentityOptions identity;
    SigningKeyOptions keys;
    OidcProviderSettings google{{},
                                "https://www.googleapis.com/oauth2/v3/certs",
                                {"https://accounts.google.com", "accounts.google.com"}};
    OidcProviderSettings apple{
        {}, "https://appleid.apple.com/auth/keys", {"https://appleid.apple.com"}};
    std::string facebookAppId;  // none: provider off
    std::string facebookAppToken;
    std::string facebookInspectionUrl = "https://graph.facebook.com/debug_token";
    // Provider ids whose development stand-in is switched on.
    std::vector<std::string> developmentProviders;
    bool logRequests = true;
};

class IdentityServer {
  public:
    explicit IdentityServer(IdentityServerOptions options);
    ~IdentityServer();

    // Opens the store and keys, then binds; false and a reason when anything fails.
    bool Start(std::string& error);
    void Stop();

    uint16_t port() const;
    const std::string& bindAddress() const { return _options.bindAddress; }
    std::string BaseUrl() const;
    Auth::KeySet PublicKeys() const;
    Auth::KeyLookup PublicKeyLookup() const;
    // For a web service hosted in the same process (after Start).
    std::shared_ptr<Auth::SharedKeySet> PublishedKeys() const {
        return _keys ? _keys->Published() : nullptr;
    }
    std::shared_ptr<IdentityService> Service() const { return _service; }
    std::shared_ptr<SigningKeyRing> Keys() const { return _keys; }
    // The development stand-in for a provider id, when switched on.
    std::shared_ptr<DevelopmentProvider> Development(const std::string& providerId) const;

  private:
    bool Build(std::string& error);

    IdentityServerOptions _options;
    std::shared_ptr<SigningKeyRing> _keys;
    std::shared_ptr<IdentityService> _service;
    std::map<std::string, std::shared_ptr<DevelopmentProvider>> _development;
    std::vector<std::shared_ptr<void>> _keepAlive;
    std::unique_ptr<Http::HttpServer> _http;
};

}  // namespace Services::Identity
