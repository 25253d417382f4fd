// mirefall-identity: the identity service on its own.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <thread>

#include "services/identity/IdentityCommandLine.h"

using Services::Identity::IdentityCommandLine;
using Services::Identity::IdentityServer;

namespace {

volatile std::sig_atomic_t stopSignal = 0;

void OnStop(int) {
    stopSignal = 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto line = IdentityCommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!line) {
        std::fprintf(stderr, "mirefall-identity: %s\n%s", error.c_str(),
                     IdentityCommandLine::Usage());
        return 2;
    }
    if (line->help) {
        std::printf("%s", IdentityCommandLine::Usage());
        return 0;
    }
    std::signal(SIGINT, OnStop);
    std::signal(SIGTERM, OnStop);
    IdentityServer server(line->server);
    if (!server.Start(error)) {
        std::fprintf(stderr, "mirefall-identity: %s\n", error.c_str());
        return 1;
    }
    if (!line->jwksOut.empty()) {
        std::ofstream out(line->jwksOut, std::ios::trunc);
        out << server.PublicKeys().ToJson().dump(2) << "\n";
        if (!out.flush()) {
            std::fprintf(stderr, "mirefall-identity: cannot write %s\n", line->jwksOut.c_str());
            return 1;
        }
    }
    // The first line on stdout names the port, for scripts that asked for any free one.
    std::printf("identity listening on %s:%u\n", server.bindAddress().c_str(), server.port());
    std::fflush(stdout);
    while (!stopSignal)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    server.Stop();
    return 0;
}
