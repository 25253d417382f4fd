// mirefall-web: the game's web service on its own, or one of its operator commands.

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <vector>

#include "common/replay/GameResimulator.h"
#include "services/cli/CommandLine.h"
#include "services/web/Operator.h"
#include "services/web/WebServer.h"

using Services::Cli::CommandLine;
using Services::Web::Operator;
using Services::Web::WebServer;
using Services::Web::WebServerOptions;

// Fills one set of web server options from the command line, then takes one of two paths. When
// words remain beside the options, they go to the operator commands together with those same
// options, and that result becomes the exit code. Without words it starts the server and waits
// until a stop signal sets the flag, then stops it and exits with 0. A command line that does not
// parse exits with 2, a server that does not start with 1.
int main(int argc, char** argv) {
    WebServerOptions options;
    options.port = 8080;
    // AddInt writes through a 64-bit pointer while the option is a plain int, so the value is
    // parsed here and copied back after Parse. It starts from the option's own default, which
    // therefore survives when --threads is not given.
    int64_t threads = options.threads;
    bool quiet = false;
    CommandLine line("mirefall-web", "[options] [command ...]");
    line.AddPort("--port", "TCP port, 0 for any free one (default 8080)", &options.port);
    line.AddText("--bind", "ADDRESS", "address to listen on (default 127.0.0.1)",
                 &options.bindAddress);
    line.AddText("--db", "URL", "sqlite:PATH or postgresql://... (default sqlite under --data)",
                 &options.databaseUrl);
    line.AddText("--data", "DIR", "folder of the default database and the keys",
                 &options.dataFolder);
    line.AddText("--game-config", "FILE", "game configuration served at /game_config",
                 &options.gameConfigPath);
    line.AddText("--identity-jwks", "FILE", "key set of the identity service (JWKS)",
                 &options.identityJwksPath);
    line.AddText("--identity-issuer", "ISS", "issuer of identity tokens", &options.identityIssuer);
    line.AddText("--identity-audience", "AUD", "audience of identity tokens",
                 &options.identityAudience);
    line.AddText("--auth-header", "NAME", "name of the score upload's authorisation header",
                 &options.authHeaderName);
    line.AddText("--auth-value-file", "FILE",
                 "clear value of that header, readable by its owner only (default: "
                 "MIREFALL_AUTH_VALUE, else DATA/auth_value)",
                 &options.authValueFile);
    line.AddInt("--threads", "threads serving requests (default: one per usable core)", 0, 256,
                &threads);
    line.AddFlag("--quiet", "no log line per request", &quiet);
    // Options of the push and report commands, handed on as words.
    std::string deeplink, campaign, days;
    line.AddText("--deeplink", "LINK", "push: the deep link the message carries", &deeplink);
    line.AddText("--campaign", "ID", "push: the campaign the message belongs to", &campaign);
    line.AddText("--days", "N", "report: days to cover (default 14)", &days);
    auto outcome = line.Parse(argc, argv);
    if (outcome == CommandLine::Outcome::Help) {
        std::fputs(Operator::Help().c_str(), stdout);
        return 0;
    }
    if (outcome == CommandLine::Outcome::Error) return 2;
    // The narrowing loses nothing: --threads is declared with the range 0 to 256.
    options.threads = static_cast<int>(threads);
    options.logRequests = !quiet;
    if (!line.words().empty()) {
        std::vector<std::string> words = line.words();
        // An empty string stands for an option that was not given. A given one is put back as two
        // words behind the command, so "--days 7 report" arrives as "report", "--days", "7".
        if (!deeplink.empty()) words.insert(words.end(), {"--deeplink", deeplink});
        if (!campaign.empty()) words.insert(words.end(), {"--campaign", campaign});
        if (!days.empty()) words.insert(words.end(), {"--days", days});
        return Operator::Run(options, words, std::cout, std::cerr);
    }

    // Set only on the server path; the operator commands above run without a resimulator.
    options.resimulator = Mirefall::Replay::MakeGameResimulator();
    // Installed before the server starts, so that a signal during start-up already sets the flag
    // the loop below reads.
    auto& stop = CommandLine::InstallStopSignals();
    WebServer server(options);
    std::string error;
    if (!server.Start(error)) {
        std::fprintf(stderr, "mirefall-web: %s\n", error.c_str());
        return 1;
    }
    // Prints the port the server reports, since --port 0 leaves the choice open until it has
    // started.
    std::printf("web listening on %s:%u\n", server.bindAddress().c_str(), server.port());
    // Stdout is usually block buffered when it goes to a pipe or file; without the flush a process
    // waiting for this line could wait until exit.
    std::fflush(stdout);
    // The flag is polled every 100,000 microseconds, so a stop is noticed within about a tenth of
    // a second.
    while (!stop)
        usleep(100'000);
    server.Stop();
    std::printf("web stopped\n");
    return 0;
}
