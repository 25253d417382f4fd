// mirefall-server: the services the game talks to, in one process on loopback: the room
// service, the web service and the identity service. The web service trusts the identity
// service's keys directly, in process.

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "common/replay/GameResimulator.h"
#include "services/cli/CommandLine.h"
#include "services/identity/IdentityServer.h"
#include "services/rooms/EnetRoomServer.h"
#include "services/web/WebServer.h"

using Services::Cli::CommandLine;

int main(int argc, char** argv) {
    Services::Rooms::EnetRoomServerOptions rooms;
    // Free ports unless asked: the listening lines say which.
    uint16_t webPort = 0;
    uint16_t identityPort = 0;
    std::string bind = "127.0.0.1";
    std::string data;
    std::string db;
    bool quiet = false;
    bool developmentProviders = false;
    CommandLine line("mirefall-server", "[options]");
    line.AddPort("--rooms-port", "UDP port of the room service, 0 for any free one (default 5055)",
                 &rooms.port);
    line.AddPort("--web-port", "TCP port of the web service (default: any free one)", &webPort);
    line.AddPort("--identity-port", "TCP port of the identity service (default: any free one)",
                 &identityPort);
    line.AddText("--bind", "ADDRESS", "address every service listens on (default 127.0.0.1)",
                 &bind);
    line.AddText("--data", "DIR",
                 "folder of the databases and keys (default: the user's data folder)", &data);
    line.AddText("--db", "URL", "the web service's database (sqlite:PATH or postgresql://...)",
                 &db);
    line.AddFlag("--quiet", "no log line per request", &quiet);
    line.AddFlag("--dev-providers",
                 "switch on the development stand-ins of the sign-in providers (local stacks)",
                 &developmentProviders);
    auto outcome = line.Parse(argc, argv);
    if (outcome != CommandLine::Outcome::Run) return outcome == CommandLine::Outcome::Help ? 0 : 2;
    if (!line.words().empty()) {
        std::fprintf(stderr, "mirefall-server: unexpected '%s'\n%s", line.words()[0].c_str(),
                     line.Help().c_str());
        return 2;
    }
    if (data.empty()) data = Services::Web::WebServer::UserDataFolder();
    rooms.bindAddress = bind;

    auto& stop = CommandLine::InstallStopSignals();
    std::string error;

    Services::Identity::IdentityServerOptions identityOptions;
    identityOptions.bindAddress = bind;
    identityOptions.port = identityPort;
    identityOptions.dataFolder = data + "/identity";
    identityOptions.logRequests = !quiet;
    // A local stack signs in through stand-ins of the phone providers; a deployment never does.
    if (developmentProviders)
        identityOptions.developmentProviders = {"facebook.com", "google.com", "apple.com"};
    Services::Identity::IdentityServer identity(identityOptions);
    if (!identity.Start(error)) {
        std::fprintf(stderr, "mirefall-server: identity: %s\n", error.c_str());
        return 1;
    }

    Services::Web::WebServerOptions webOptions;
    webOptions.bindAddress = bind;
    webOptions.port = webPort;
    webOptions.dataFolder = data + "/web";
    webOptions.databaseUrl = db;
    webOptions.logRequests = !quiet;
    webOptions.identityIssuer = identityOptions.identity.issuer;
    webOptions.identityAudience = identityOptions.identity.projectId;
    // The very key set the identity service publishes, so a rotation reaches the web at once.
    webOptions.identityKeys = identity.PublishedKeys();
    // Bot matches are paid only when their records replay to the uploaded result.
    webOptions.resimulator = Mirefall::Replay::MakeGameResimulator();
    Services::Web::WebServer web(webOptions);
    if (!web.Start(error)) {
        std::fprintf(stderr, "mirefall-server: web: %s\n", error.c_str());
        identity.Stop();
        return 1;
    }

    Services::Rooms::EnetRoomServer roomServer(rooms);
    if (!roomServer.Start(error)) {
        std::fprintf(stderr, "mirefall-server: rooms: %s\n", error.c_str());
        web.Stop();
        identity.Stop();
        return 1;
    }
    // One line per service, for scripts that asked for free ports.
    std::printf("rooms listening on %s:%u\n", roomServer.bindAddress().c_str(), roomServer.port());
    std::printf("web listening on %s:%u\n", web.bindAddress().c_str(), web.port());
    std::printf("identity listening on %s:%u\n", identity.bindAddress().c_str(), identity.port());
    std::fflush(stdout);
    while (!stop)
        roomServer.Service(20);
    roomServer.Stop();
    web.Stop();
    identity.Stop();
    std::printf("mirefall-server stopped\n");
    return 0;
}
