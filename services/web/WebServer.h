#pragma once
// The web service put together: the store (created and migrated on first start), the game
// configuration, the score key and the authorisation value from the data folder, the trusted
// identity keys, and the HTTP server. Used by mirefall-web and by mirefall-server alike.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/auth/SharedKeySet.h"
#include "services/http/HttpServer.h"
#include "services/store/Database.h"
#include "services/web/WebService.h"

namespace Services::Web {

struct WebServerOptions {
    std::string bindAddress = "127.0.0.1";
    uint16_t port = 0;
    int threads = 0;             // 0: one per core the process may run on
    std::string dataFolder;      // empty: the user's data folder
    std::string databaseUrl;     // empty: sqlite:DATA/web.db
    std::string gameConfigPath;  // empty: the shipped default
    // Keys the identity service signs with: a key set held in the same process, or a JWKS
    // file it wrote. With neither, registration refuses every identity token.
    std::shared_ptr<Auth::SharedKeySet> identityKeys;
    std::string identityJwksPath;
    std::string identityIssuer = "mirefall-identity";
    std::string identityAudience = "mirefall";
    std::string authHeaderName = "X-Corvane-Auth";
    // Empty: the file authValueFile names, else MIREFALL_AUTH_VALUE from the environment, else
    // DATA/auth_value (made at first start).
    std::string authHeaderValue;
    std::string authValueFile;
    bool logRequests = true;
    std::function<int64_t()> clock;
    std::chrono::milliseconds settingsCache{1000};
    // Checks uploaded match records (see WebServiceOptions).
    std::shared_ptr<const Mirefall::Replay::IMatchResimulator> resimulator;
};

class WebServer {
  public:
    explicit WebServer(WebServerOptions options);
    ~WebServer();

    bool Start(std::string& error);
    void Stop();

    uint16_t port() const;
    const std::string& bindAddress() const { return _options.bindAddress; }
    WebService& service() { return *_service; }
    Store::Database& database() { return *_database; }
    const std::string& dataFolder() const { return _options.dataFolder; }

    // The user's data folder of the services (XDG data home), and the web service's within it.
    static std::string UserDataFolder();
    static std::string DefaultDataFolder();
    // Opens the store named by the options (default file under the data folder) and brings
    // its schema up to date; the operator commands use it without starting the server.
    static std::shared_ptr<Store::Database> OpenDatabase(WebServerOptions& options,
                                                         std::string& error);

  private:
    WebServerOptions _options;
    std::shared_ptr<Store::Database> _database;
    std::unique_ptr<WebService> _service;
    std::shared_ptr<Http::HttpRouter> _router;
    std::unique_ptr<Http::HttpServer> _http;
};

}  // namespace Services::Web
