// mirefall-server: the services the game talks to, in one process on loopback. For now it
// hosts the room service.

#include <cstdio>
#include <string>

#include "services/rooms/EnetRoomServer.h"
#include "services/rooms/ServerCommandLine.h"

using Services::Rooms::EnetRoomServer;
using Services::Rooms::EnetRoomServerOptions;
using Services::Rooms::ServerCommandLine;

namespace {

void Usage() {
    std::printf(
        "usage: mirefall-server [--rooms-port N] [--bind ADDRESS]\n"
        "  --rooms-port N  UDP port of the room service, 0 for any free one (default 5055)\n"
        "  --bind ADDRESS  IPv4 address to listen on (default 127.0.0.1)\n");
}

}  // namespace

int main(int argc, char** argv) {
    EnetRoomServerOptions rooms;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else if (arg == "--rooms-port" && hasValue) {
            auto port = ServerCommandLine::ParsePort(argv[++i]);
            if (!port) {
                std::fprintf(stderr, "mirefall-server: bad port '%s'\n", argv[i]);
                return 2;
            }
            rooms.port = *port;
        } else if (arg == "--bind" && hasValue) {
            rooms.bindAddress = argv[++i];
        } else {
            std::fprintf(stderr, "mirefall-server: unknown or incomplete option '%s'\n",
                         arg.c_str());
            Usage();
            return 2;
        }
    }

    auto& stopSignal = ServerCommandLine::InstallStopSignals();
    EnetRoomServer roomServer(rooms);
    std::string error;
    if (!roomServer.Start(error)) {
        std::fprintf(stderr, "mirefall-server: rooms: %s\n", error.c_str());
        return 1;
    }
    std::printf("rooms listening on %s:%u\n", roomServer.bindAddress().c_str(), roomServer.port());
    std::fflush(stdout);
    while (!stopSignal)
        roomServer.Service(20);
    roomServer.Stop();
    std::printf("mirefall-server stopped\n");
    return 0;
}
