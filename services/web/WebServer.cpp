/*
 * Puts the web service together and runs it. Start opens and migrates the store, loads the game
 * configuration, the score key, the authorisation value and the identity keys, builds the service
 * on them and then serves its router over HTTP. The steps build on one another: OpenDatabase fills
 * in the data folder that the later key files are placed in, and the HTTP server comes last, so no
 * request arrives before the service is complete. A failing step leaves its reason in `error` and
 * ends the start.
 */
#include "services/web/WebServer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "services/store/Migrations.h"
#include "services/web/SecretFile.h"
#include "services/web/TelemetrySchema.h"
#include "services/web/WebSchema.h"

namespace Services::Web {

namespace fs = std::filesystem;

// An empty variable counts as unset. With XDG_DATA_HOME=/data the result is /data/mirefall, and
// the web service's folder /data/mirefall/web; with neither variable set it is a path relative to
// the working directory.
std::string WebServer::UserDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/mirefall";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/mirefall";
    return "mirefall-data";
}

std::string WebServer::DefaultDataFolder() {
    return UserDataFolder() + "/web";
}

WebServer::WebServer(WebServerOptions options) : _options(std::move(options)) {}

// Stops the server while the service and router its handlers use still exist; the members are
// destroyed after this body.
WebServer::~WebServer() {
    Stop();
}

// `options` is changed: an empty data folder is replaced by the default, and Start reads the same
// field afterwards for its key files. Returns null with `error` set when a step fails.
std::shared_ptr<Store::Database> WebServer::OpenDatabase(WebServerOptions& options,
                                                         std::string& error) {
    if (options.dataFolder.empty()) options.dataFolder = DefaultDataFolder();
    std::error_code ec;
    fs::create_directories(options.dataFolder, ec);
    if (ec) {
        error = "cannot create data folder " + options.dataFolder + ": " + ec.message();
        return nullptr;
    }
    // The folder also holds the score key and the authorisation value, so its mode is set to 0700
    // instead of being left to the umask.
    fs::permissions(options.dataFolder, fs::perms::owner_all, fs::perm_options::replace, ec);
    std::string url = options.databaseUrl.empty() ? "sqlite:" + options.dataFolder + "/web.db"
                                                  : options.databaseUrl;
    std::shared_ptr<Store::Database> database = Store::Database::Open(
        url, static_cast<size_t>(Http::HttpServer::ThreadsFor(options.threads) + 2), error);
    if (!database) return nullptr;
    try {
        // Each schema is applied under its own scope name, so the web and telemetry tables are
        // versioned apart within one database.
        for (int version : Store::Migrations::Apply(*database, WebSchema(), "web"))
            Engine::Log::Info("web: database " + database->displayName() + " migrated to version " +
                              std::to_string(version));
        for (int version :
             Store::Migrations::Apply(*database, TelemetrySchema(), TelemetrySchemaScope))
            Engine::Log::Info("web: telemetry tables of " + database->displayName() +
                              " migrated to version " + std::to_string(version));
    } catch (const Store::StoreError& e) {
        error = std::string("cannot migrate the database: ") + e.what();
        return nullptr;
    }
    return database;
}

bool WebServer::Start(std::string& error) {
    _database = OpenDatabase(_options, error);
    if (!_database) return false;
    std::string configPath =
        _options.gameConfigPath.empty() ? GameConfigFile::DefaultPath() : _options.gameConfigPath;
    auto config = GameConfigFile::Load(configPath, error);
    if (!config) return false;
    auto cipher = ScoreCipher::LoadOrCreate(_options.dataFolder + "/score_key.pem",
                                            _options.dataFolder + "/score_key.pub.pem", error);
    if (!cipher) return false;
    std::string authValue = _options.authHeaderValue;
    // A file that is named but unreadable or empty ends the start. Falling through to the
    // environment or a generated value would hide a wrong path.
    if (authValue.empty() && !_options.authValueFile.empty()) {
        auto stored = SecretFile::Read(_options.authValueFile, error);
        if (!stored) return false;
        authValue = *stored;
        // Text files often end in a line break: "abc\r\n" becomes "abc". Spaces and inner line
        // breaks stay part of the value.
        while (!authValue.empty() && (authValue.back() == '\n' || authValue.back() == '\r'))
            authValue.pop_back();
        if (authValue.empty()) {
            error = _options.authValueFile + " is empty";
            return false;
        }
    }
    if (authValue.empty())
        if (const char* env = std::getenv("MIREFALL_AUTH_VALUE")) authValue = env;
    if (authValue.empty()) {
        auto stored = SecretFile::ReadOrCreateRandom(_options.dataFolder + "/auth_value", error);
        if (!stored) return false;
        authValue = *stored;
    }
    // A set passed in is shared, not copied, so keys its owner replaces later are seen by the
    // verifier. A JWKS file is read once, here.
    auto keys = _options.identityKeys;
    if (!keys) {
        keys = std::make_shared<Auth::SharedKeySet>();
        if (!_options.identityJwksPath.empty()) {
            std::ifstream in(_options.identityJwksPath);
            std::stringstream text;
            text << in.rdbuf();
            auto set = Auth::KeySet::Parse(text.str(), &error);
            if (!in || !set) {
                error = "cannot read identity keys " + _options.identityJwksPath + ": " + error;
                return false;
            }
            keys->Replace(std::move(*set));
        } else {
            Engine::Log::Warning("web: no identity keys given; registration refuses every token");
        }
    }
    Auth::VerifierOptions verifierOptions;
    verifierOptions.issuers = {_options.identityIssuer};
    verifierOptions.audiences = {_options.identityAudience};
    // Assigned only when given, since an empty function would overwrite what the verifier options
    // start with.
    if (_options.clock) verifierOptions.clock = _options.clock;
    // The lookup reads the key set; holding it in the lambda keeps it alive with the verifier.
    auto lookup = [keys](std::string_view kid) { return keys->Find(kid); };
    auto verifier = std::make_shared<Auth::JwtVerifier>(verifierOptions, lookup);

    WebServiceOptions serviceOptions;
    serviceOptions.authHeaderName = _options.authHeaderName;
    serviceOptions.authHeaderValue = authValue;
    serviceOptions.clock = _options.clock;
    serviceOptions.settingsCache = _options.settingsCache;
    // A waiting push poll holds a server thread: a quarter of them at most.
    serviceOptions.maxPushWaiters = _options.threads / 4;
    serviceOptions.resimulator = _options.resimulator;
    _service = std::make_unique<WebService>(serviceOptions, _database, config,
                                            std::make_shared<const ScoreCipher>(*cipher), verifier);
    _router = _service->MakeRouter();
    Http::HttpServerOptions httpOptions;
    httpOptions.bindAddress = _options.bindAddress;
    httpOptions.port = _options.port;
    httpOptions.threads = _options.threads;
    httpOptions.serviceName = "web";
    httpOptions.logRequests = _options.logRequests;
    _http = std::make_unique<Http::HttpServer>(httpOptions, _router);
    return _http->Start(error);
}

// Does nothing before a server was made. The store and service are kept, so their accessors still
// work after a stop.
void WebServer::Stop() {
    if (_http) _http->Stop();
}

uint16_t WebServer::port() const {
    return _http ? _http->port() : 0;
}

}  // namespace Services::Web
