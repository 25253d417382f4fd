// mirefall-roomfront: the front that clients meet first and room servers register with.

#include <cstdio>
#include <string>

#include "services/rooms/RoomFront.h"
#include "services/rooms/ServerCommandLine.h"

using Services::Rooms::RoomFront;
using Services::Rooms::RoomFrontOptions;
using Services::Rooms::ServerCommandLine;

namespace {

void Usage() {
    std::printf(
        "usage: mirefall-roomfront [--port N] [--bind ADDRESS] [--max-peers N]\n"
        "                          [--max-per-address N] [--servers NETWORK]\n"
        "  --port N        UDP port, 0 for any free one (default 5050)\n"
        "  --bind ADDRESS  IPv4 address to listen on (default 127.0.0.1)\n"
        "  --max-peers N   clients held at once while they are sent on (default 4000)\n"
        "  --max-per-address N  clients from one IP address (default 16)\n"
        "  --servers NETWORK    where room servers may register from (default 127.0.0.0/8)\n"
        "room servers join with: mirefall-rooms --front HOST:PORT\n");
}

}  // namespace

int main(int argc, char** argv) {
    RoomFrontOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else if (arg == "--port" && hasValue) {
            auto port = ServerCommandLine::ParsePort(argv[++i]);
            if (!port) {
                std::fprintf(stderr, "mirefall-roomfront: bad port '%s'\n", argv[i]);
                return 2;
            }
            options.port = *port;
        } else if (arg == "--bind" && hasValue) {
            options.bindAddress = argv[++i];
        } else if ((arg == "--max-peers" || arg == "--max-per-address") && hasValue) {
            auto count = ServerCommandLine::ParseCount(argv[++i], 4000);
            if (!count || *count == 0) {
                std::fprintf(stderr, "mirefall-roomfront: %s takes 1 to 4000\n", arg.c_str());
                return 2;
            }
            (arg == "--max-peers" ? options.maxPeers : options.maxPeersPerAddress) = *count;
        } else if (arg == "--servers" && hasValue) {
            options.serverAddress = argv[++i];
        } else {
            std::fprintf(stderr, "mirefall-roomfront: unknown or incomplete option '%s'\n",
                         arg.c_str());
            Usage();
            return 2;
        }
    }
    auto& stopSignal = ServerCommandLine::InstallStopSignals();
    RoomFront front(options);
    std::string error;
    if (!front.Start(error)) {
        std::fprintf(stderr, "mirefall-roomfront: %s\n", error.c_str());
        return 1;
    }
    std::printf("front listening on %s:%u\n", front.bindAddress().c_str(), front.port());
    std::fflush(stdout);
    while (!stopSignal)
        front.Service(20);
    front.Stop();
    std::printf("front stopped\n");
    return 0;
}
