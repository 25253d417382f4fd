// mirefall-roomfront: the front that clients meet first and room servers register with.

#include <cstdio>
#include <string>

#include "services/cli/CommandLine.h"
#include "services/rooms/FrontSecret.h"
#include "services/rooms/RoomFront.h"

using Services::Cli::CommandLine;
using Services::Rooms::FrontSecret;
using Services::Rooms::RoomFront;
using Services::Rooms::RoomFrontOptions;

// Reads the options over the defaults in RoomFrontOptions, loads the secret if a file is named,
// then serves until a stop signal. The exit code is 0 after help or an orderly stop, 1 when the
// front cannot start, and 2 for a bad command line or secret file.
int main(int argc, char** argv) {
    RoomFrontOptions options;
    // The integer options are parsed as int64_t while the front keeps size_t, so they pass through
    // locals that start at the defaults and are copied back after parsing.
    int64_t maxPeers = static_cast<int64_t>(options.maxPeers);
    int64_t perAddress = static_cast<int64_t>(options.maxPeersPerAddress);
    CommandLine line("mirefall-roomfront",
                     "[options]   (room servers join with "
                     "mirefall-rooms --front HOST:PORT)");
    line.AddPort("--port", "UDP port, 0 for any free one (default 5050)", &options.port);
    line.AddText("--bind", "ADDRESS", "IPv4 address to listen on (default 127.0.0.1)",
                 &options.bindAddress);
    // Stays 0 unless given, which leaves the count to --max-peers: 9000 clients need 3 hosts of
    // 4000.
    int64_t hosts = 0;
    line.AddInt("--max-peers", "clients held at once while they are sent on (default 4000)", 1,
                64000, &maxPeers);
    line.AddInt("--hosts",
                "ENet hosts (ports N, N+1, ...) to hold them on, 4000 at most each "
                "(default: as many as --max-peers needs)",
                0, 16, &hosts);
    line.AddInt("--max-per-address", "clients from one IP address (default 16)", 1, 64000,
                &perAddress);
    line.AddText("--servers", "NETWORK",
                 "where room servers may register from (default 127.0.0.0/8)",
                 &options.serverAddress);
    std::string secretFile;
    line.AddText("--secret-file", "PATH",
                 "the secret room servers must prove to register (default: none asked)",
                 &secretFile);
    auto outcome = line.Parse(argc, argv);
    if (outcome == CommandLine::Outcome::Help) return 0;
    if (outcome == CommandLine::Outcome::Error) return 2;
    // Without a file options.secret keeps its default. A file that cannot be used ends the
    // program, so the front does not start without the secret it was told to ask for.
    if (!secretFile.empty()) {
        std::string error;
        auto secret = FrontSecret::Load(secretFile, error);
        if (!secret) {
            std::fprintf(stderr, "mirefall-roomfront: %s\n", error.c_str());
            return 2;
        }
        options.secret = std::move(*secret);
    }
    options.maxPeers = static_cast<size_t>(maxPeers);
    options.hosts = static_cast<size_t>(hosts);
    options.maxPeersPerAddress = static_cast<size_t>(perAddress);

    // Set up before the sockets open, so a signal that comes during the start still ends the loop
    // below.
    auto& stop = CommandLine::InstallStopSignals();
    RoomFront front(options);
    std::string error;
    if (!front.Start(error)) {
        std::fprintf(stderr, "mirefall-roomfront: %s\n", error.c_str());
        return 1;
    }
    // The first line names the first port; a second one lists every port when there are several.
    std::printf("front listening on %s:%u\n", front.bindAddress().c_str(), front.port());
    if (front.ports().size() > 1) {
        std::printf("front ports:");
        for (uint16_t p : front.ports())
            std::printf(" %u", p);
        std::printf("\n");
    }
    // Output to a pipe is buffered in full, so without this a program waiting for the port would
    // not see these lines while the front runs.
    std::fflush(stdout);
    while (!stop)
        front.Service(20);
    front.Stop();
    std::printf("front stopped\n");
    return 0;
}
