/*
 * Assembles the identity service from its options and serves it over HTTP. Start runs Build, which
 * opens the signing keys and the store, creates the service and registers the provider verifiers;
 * only then are the routes added and the port bound. One clock is shared by the keys, the service
 * and the verifiers, so expiry is judged against the same time throughout. Stop ends only the HTTP
 * side, while the service and keys stay reachable through the accessors.
 */
#include "services/identity/IdentityServer.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "services/identity/FacebookTokenVerifier.h"
#include "services/identity/IdentityRoutes.h"
#include "services/identity/MemoryIdentityStore.h"
#include "services/identity/OidcProviderVerifier.h"
#include "services/identity/RemoteKeySet.h"
#include "services/identity/SqlIdentityStore.h"

namespace Services::Identity {

namespace fs = std::filesystem;

namespace {

constexpr const char* DevelopmentProviderIds[] = {"facebook.com", "google.com", "apple.com"};

// Limits development providers to ids that SignInWithIdp also accepts; another id could be
// registered but never used to sign in.
bool KnownProvider(const std::string& id) {
    return std::find(std::begin(DevelopmentProviderIds), std::end(DevelopmentProviderIds), id) !=
           std::end(DevelopmentProviderIds);
}

}  // namespace

// Fills in the system clock when none is given, so Build can pass the clock on without checking
// it.
IdentityServer::IdentityServer(IdentityServerOptions options) : _options(std::move(options)) {
    if (!_options.identity.clock) _options.identity.clock = Auth::SystemUnixSeconds;
}

IdentityServer::~IdentityServer() {
    Stop();
}

bool IdentityServer::Build(std::string& error) {
    // Start may run again after a failure or a Stop, so leftovers of an earlier build are dropped
    // first. Otherwise the duplicate check below would skip development providers the new service
    // still needs.
    _development.clear();
    _keepAlive.clear();
    const auto& clock = _options.identity.clock;
    SigningKeyOptions keyOptions = _options.keys;
    keyOptions.clock = clock;
    // A token signed just before a key change must still find its key, so the retention is raised
    // to the token lifetime plus 300 seconds. With idTokenSeconds at 3600, a setting of 600
    // becomes 3900, while 5000 stays.
    keyOptions.retainSeconds =
        std::max(keyOptions.retainSeconds, _options.identity.idTokenSeconds + 300);
    // A key folder set explicitly wins over the one below the data folder.
    if (!_options.dataFolder.empty() && keyOptions.folder.empty())
        keyOptions.folder = (fs::path(_options.dataFolder) / "identity-keys").string();

    std::shared_ptr<IdentityStore> store;
    std::string url = _options.storeUrl;
    // An explicit storeUrl wins. With neither a URL nor a data folder, url stays empty and selects
    // the memory store below.
    if (url.empty() && !_options.dataFolder.empty()) {
        std::error_code ec;
        // The error_code form does not throw on a file system error, which matters because the try
        // block has not begun yet.
        fs::create_directories(_options.dataFolder, ec);
        url = "sqlite:" + (fs::path(_options.dataFolder) / "identity.sqlite").string();
    }
    try {
        _keys = std::make_shared<SigningKeyRing>(keyOptions);
        if (url.empty()) {
            store = std::make_shared<MemoryIdentityStore>();
        } else {
            std::shared_ptr<Store::Database> db =
                Store::Database::Open(url, static_cast<size_t>(_options.threads) + 1, error);
            // Open reports failure by returning null with error filled in, while exceptions from
            // the key ring or a store are caught below. Both end as false with a reason.
            if (!db) return false;
            store = std::make_shared<SqlIdentityStore>(db);
        }
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    // Must come before any AddProvider call below, since the verifiers are registered on this
    // object.
    _service = std::make_shared<IdentityService>(_options.identity, store, _keys);

    auto addOidc = [&](const std::string& id, const OidcProviderSettings& settings, bool nonce) {
        // Without client ids the provider stays off, and this is not an error.
        if (settings.audiences.empty()) return;
        auto remote = std::make_shared<RemoteKeySet>(settings.keysSource, clock);
        // Keeps the key set alive for the verifier's lookup, whether or not the lookup holds it
        // too.
        _keepAlive.push_back(remote);
        OidcProviderOptions options;
        options.providerId = id;
        options.issuers = settings.issuers;
        options.audiences = settings.audiences;
        options.requireNonce = nonce;
        _service->AddProvider(
            id, std::make_shared<OidcProviderVerifier>(options, remote->Lookup(), clock));
        Engine::Log::Info("identity: " + id + " sign-in on, keys from " + settings.keysSource);
    };
    addOidc("google.com", _options.google, false);
    // Only Apple credentials are required to carry a nonce; Google's are accepted without one.
    addOidc("apple.com", _options.apple, true);
    if (!_options.facebookAppId.empty()) {
        // An app id without its token stops the start instead of quietly leaving the provider off.
        if (_options.facebookAppToken.empty()) {
            error = "facebook.com sign-in needs the app token setting";
            return false;
        }
        _service->AddProvider(
            "facebook.com", std::make_shared<FacebookTokenVerifier>(
                                FacebookOptions{_options.facebookInspectionUrl,
                                                _options.facebookAppId, _options.facebookAppToken},
                                clock));
        Engine::Log::Info("identity: facebook.com sign-in on");
    }
    // These come after the configured providers, and the service tries verifiers in the order they
    // were added. With both kinds on for google.com, the real one is asked first.
    for (const auto& id : _options.developmentProviders) {
        if (!KnownProvider(id)) {
            error = "no development provider for '" + id + "'";
            return false;
        }
        // An id listed twice would otherwise get a second provider and a second verifier.
        if (_development.count(id)) continue;
        DevelopmentProviderOptions options;
        options.providerId = id;
        options.clock = clock;
        auto provider = std::make_shared<DevelopmentProvider>(options);
        _development[id] = provider;
        _service->AddProvider(id, provider->MakeVerifier());
        Engine::Log::Warning("identity: development provider " + id +
                             " is on: anyone can sign in as any test user");
    }
    return true;
}

bool IdentityServer::Start(std::string& error) {
    // A second call on a running server changes nothing. After Stop, a new call builds everything
    // again, so users held in a memory store are gone.
    if (_http) return true;
    if (!Build(error)) return false;
    auto router = std::make_shared<Http::HttpRouter>();
    AddIdentityRoutes(*router, _service);
    for (const auto& [id, provider] : _development)
        AddDevelopmentRoutes(*router, provider);

    Http::HttpServerOptions http;
    http.bindAddress = _options.bindAddress;
    http.port = _options.port;
    http.threads = _options.threads;
    http.maxBodyBytes = 32 * 1024;
    http.serviceName = "identity";
    http.logRequests = _options.logRequests;
    auto server = std::make_unique<Http::HttpServer>(http, router);
    // The server is kept in _http only once it has started, so after a failed bind port() still
    // gives 0 and Start can be tried again.
    if (!server->Start(error)) return false;
    _http = std::move(server);
    return true;
}

// Does nothing when no server runs, so the destructor may follow an explicit Stop.
void IdentityServer::Stop() {
    if (_http) _http->Stop();
    _http.reset();
}

uint16_t IdentityServer::port() const {
    return _http ? _http->port() : 0;
}

// Only useful while running: before Start or after Stop the address ends in ":0".
std::string IdentityServer::BaseUrl() const {
    return "http://" + _options.bindAddress + ":" + std::to_string(port());
}

Auth::KeySet IdentityServer::PublicKeys() const {
    return _keys ? _keys->PublicKeys() : Auth::KeySet();
}

// The lookup holds the key ring itself, not this object, so it may outlive the server. It is bound
// to the ring that exists at the time of the call: taken before Start it never finds a key, and it
// does not follow a later rebuild.
Auth::KeyLookup IdentityServer::PublicKeyLookup() const {
    auto keys = _keys;
    return [keys](std::string_view kid) -> std::optional<Auth::RsaKey> {
        if (!keys) return std::nullopt;
        return keys->Find(kid);
    };
}

// Returns null for an id that is not switched on.
std::shared_ptr<DevelopmentProvider> IdentityServer::Development(
    const std::string& providerId) const {
    auto it = _development.find(providerId);
    return it == _development.end() ? nullptr : it->second;
}

}  // namespace Services::Identity
