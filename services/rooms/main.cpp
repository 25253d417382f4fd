// mirefall-rooms: the room service on its own.

#include <atomic>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "services/rooms/EnetRoomServer.h"
#include "services/rooms/FrontLink.h"
#include "services/rooms/FrontSecret.h"
#include "services/rooms/ServerCommandLine.h"

using Services::Rooms::EnetRoomServer;
using Services::Rooms::EnetRoomServerOptions;
using Services::Rooms::ServerCommandLine;

namespace {

// Printed on request and after an unknown option, to stdout in both cases. The defaults and limits
// are plain text here, so a change to the options or to a ParseCount limit must be repeated in it.
void Usage() {
    std::printf(
        "usage: mirefall-rooms [--port N] [--bind ADDRESS] [--max-peers N] [--max-per-address N]\n"
        "                      [--idle-seconds N] [--batch-us N] [--hosts N]\n"
        "                      [--front HOST:PORT [--advertise ADDRESS] [--secret-file PATH]]\n"
        "  --port N        UDP port of the first host, 0 for free ones (default 5055)\n"
        "  --bind ADDRESS  IPv4 address to listen on (default 127.0.0.1)\n"
        "  --max-peers N   connections served at once (default 4000, at most 64000)\n"
        "  --hosts N       ENet hosts (ports) to serve them on, 4000 peers at most each\n"
        "                  (default: as many as --max-peers needs; ports N, N+1, ...)\n"
        "  --front HOST:PORT    register with a front (mirefall-roomfront), report load to it\n"
        "  --advertise ADDRESS  the IPv4 address the front sends clients to (default --bind)\n"
        "  --secret-file PATH   the secret shared with the front, to prove at registration\n"
        "  --max-per-address N  connections from one IP address (default 16)\n"
        "  --idle-seconds N     seconds a connection may stay in no room (default 30, 0: no "
        "limit)\n"
        "  --batch-us N    after a busy pass, microseconds to let traffic gather (default 250,\n"
        "                  0 for none: lower latency, more CPU under load)\n");
}

}  // namespace

// Reads the options, starts the server, joins a front if one was named, then serves until a stop
// signal. Scripts can tell the results apart: 0 for help or a normal stop, 2 for a bad command
// line or secret file, 1 when the server cannot start or join the front.
int main(int argc, char** argv) {
    EnetRoomServerOptions options;
    Services::Rooms::FrontLinkOptions front;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Each option that takes a value tests this before reading argv[++i], so the index cannot
        // run past the end. A trailing "--port" matches no branch and is reported as incomplete by
        // the last one.
        bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else if (arg == "--port" && hasValue) {
            // The increment steps over the value, so the message below prints the rejected text,
            // not the option's name.
            auto port = ServerCommandLine::ParsePort(argv[++i]);
            if (!port) {
                std::fprintf(stderr, "mirefall-rooms: bad port '%s'\n", argv[i]);
                return 2;
            }
            options.port = *port;
        } else if (arg == "--bind" && hasValue) {
            options.bindAddress = argv[++i];
        } else if (arg == "--max-peers" && hasValue) {
            auto count = ServerCommandLine::ParseCount(argv[++i], EnetRoomServer::MostPeers);
            // ParseCount accepts 0, so options for which 0 makes no sense refuse it themselves,
            // here and for --max-per-address and --hosts.
            if (!count || *count == 0) {
                std::fprintf(stderr, "mirefall-rooms: --max-peers takes 1 to %zu\n",
                             EnetRoomServer::MostPeers);
                return 2;
            }
            options.maxPeers = *count;
        } else if (arg == "--max-per-address" && hasValue) {
            auto count = ServerCommandLine::ParseCount(argv[++i], EnetRoomServer::MostPeers);
            if (!count || *count == 0) {
                std::fprintf(stderr, "mirefall-rooms: --max-per-address takes 1 to %zu\n",
                             EnetRoomServer::MostPeers);
                return 2;
            }
            options.maxPeersPerAddress = *count;
        } else if (arg == "--idle-seconds" && hasValue) {
            auto seconds = ServerCommandLine::ParseCount(argv[++i], 86'400);
            if (!seconds) {
                std::fprintf(stderr, "mirefall-rooms: --idle-seconds takes 0 to 86400\n");
                return 2;
            }
            // The cap of 86400 seconds gives at most 86,400,000 ms, which fits 32 bits. Here 0 is
            // a valid value and means no limit.
            options.service.idleTimeoutMs = static_cast<uint32_t>(*seconds * 1000);
        } else if (arg == "--hosts" && hasValue) {
            auto count = ServerCommandLine::ParseCount(argv[++i], EnetRoomServer::MostHosts);
            if (!count || *count == 0) {
                std::fprintf(stderr, "mirefall-rooms: --hosts takes 1 to %zu\n",
                             EnetRoomServer::MostHosts);
                return 2;
            }
            options.hosts = *count;
        } else if (arg == "--front" && hasValue) {
            std::string text = argv[++i];
            auto colon = text.rfind(':');
            auto port = colon == std::string::npos
                            ? std::nullopt
                            : ServerCommandLine::ParsePort(text.substr(colon + 1));
            // Port 0 is refused because frontPort 0 is how the code after the loop knows that no
            // front was asked for.
            if (!port || *port == 0) {
                std::fprintf(stderr, "mirefall-rooms: --front takes HOST:PORT\n");
                return 2;
            }
            front.frontHost = text.substr(0, colon);
            front.frontPort = *port;
        } else if (arg == "--secret-file" && hasValue) {
            std::string error;
            auto secret = Services::Rooms::FrontSecret::Load(argv[++i], error);
            // A secret that cannot be loaded ends the program instead of letting it go on to
            // register without a proof.
            if (!secret) {
                std::fprintf(stderr, "mirefall-rooms: %s\n", error.c_str());
                return 2;
            }
            front.secret = std::move(*secret);
        } else if (arg == "--advertise" && hasValue) {
            // Stored unchecked. Like the secret, it has an effect only if --front is also given,
            // in either order, since both are used after the loop.
            front.advertisedHost = argv[++i];
        } else if (arg == "--batch-us" && hasValue) {
            auto micros = ServerCommandLine::ParseCount(argv[++i], 10'000);
            if (!micros) {
                std::fprintf(stderr, "mirefall-rooms: --batch-us takes 0 to 10000\n");
                return 2;
            }
            options.batchMicros = static_cast<int>(*micros);
        } else {
            std::fprintf(stderr, "mirefall-rooms: unknown or incomplete option '%s'\n",
                         arg.c_str());
            Usage();
            return 2;
        }
    }

    // Installed before the server starts, so a signal during start-up is remembered: the loop
    // below then ends before its first pass and the server still goes through Stop.
    auto& stopSignal = ServerCommandLine::InstallStopSignals();
    EnetRoomServer server(options);
    std::string error;
    if (!server.Start(error)) {
        std::fprintf(stderr, "mirefall-rooms: %s\n", error.c_str());
        return 1;
    }
    // Comes after Start because with --port 0 the real port is known only once the hosts are
    // bound. A failure here ends the program, so the server does not run on alone when a front was
    // asked for.
    if (front.frontPort != 0 && !server.JoinFront(front, error)) {
        std::fprintf(stderr, "mirefall-rooms: %s\n", error.c_str());
        return 1;
    }
    // The first line on stdout names the port, for scripts that asked for any free one; a
    // second one lists every port when there are several.
    std::printf("rooms listening on %s:%u\n", server.bindAddress().c_str(), server.port());
    if (server.ports().size() > 1) {
        std::printf("rooms ports:");
        for (uint16_t p : server.ports())
            std::printf(" %u", p);
        std::printf("\n");
    }
    // Stdout is fully buffered when it goes to a pipe or a file, so without the flush a waiting
    // script would not see the port while the server runs.
    std::fflush(stdout);
    // The flag is read between passes, so the signal handler has nothing to do but set it, and the
    // shutdown runs here in ordinary code.
    while (!stopSignal)
        server.Service(20);
    server.Stop();
    std::printf("rooms stopped\n");
    return 0;
}
