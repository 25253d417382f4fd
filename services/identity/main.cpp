// mirefall-identity: the identity service on its own.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "services/identity/IdentityCommandLine.h"

using Services::Identity::IdentityCommandLine;
using Services::Identity::IdentityServer;

namespace {

// This type can be written from a signal handler without tearing, and volatile makes the loop in
// main read it afresh each time.
volatile std::sig_atomic_t stopSignal = 0;

void OnStop(int) {
    stopSignal = 1;
}

// Writes the public keys when they differ from those written last; atomic by rename.
bool WriteKeys(const IdentityServer& server, const std::string& path,
               std::vector<std::string>& written) {
    Auth::KeySet keys = server.PublicKeys();
    if (keys.KeyIds() == written) return true;
    std::string temp = path + ".tmp";
    {
        // The inner scope closes the file before the rename, so path receives complete contents.
        std::ofstream out(temp, std::ios::trunc);
        out << keys.ToJson().dump(2) << "\n";
        if (!out.flush()) return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) return false;
    // Updated only after the rename has worked, so after a failure the next call does not mistake
    // the keys for written.
    written = keys.KeyIds();
    return true;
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
    // Installed before Start, so a signal that arrives during start-up is remembered and the wait
    // loop below ends at once.
    std::signal(SIGINT, OnStop);
    std::signal(SIGTERM, OnStop);
    IdentityServer server(line->server);
    if (!server.Start(error)) {
        std::fprintf(stderr, "mirefall-identity: %s\n", error.c_str());
        return 1;
    }
    std::vector<std::string> written;
    if (!line->jwksOut.empty() && !WriteKeys(server, line->jwksOut, written)) {
        std::fprintf(stderr, "mirefall-identity: cannot write %s\n", line->jwksOut.c_str());
        return 1;
    }
    // The first line on stdout names the port, for scripts that asked for any free one.
    std::printf("identity listening on %s:%u\n", server.bindAddress().c_str(), server.port());
    // Output to a pipe is usually held in a buffer, and a script waiting for the port would not
    // see the line without this flush.
    std::fflush(stdout);
    while (!stopSignal)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The handler only sets a flag; the actual stop happens here on the main thread, about 50 ms
    // after the signal at most.
    server.Stop();
    return 0;
}
