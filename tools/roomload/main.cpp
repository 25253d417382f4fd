// roomload: the room service under the load of many concurrent matches. By default it starts
// its own server (mirefall-rooms) on a free loopback port and reports that process's CPU and
// memory; with --connect it loads a server that is already running.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/roomload/LoadDriver.h"
#include "tools/roomload/ServerProcess.h"

using namespace RoomLoad;

namespace {

void Usage() {
    std::printf(
        "usage: roomload [--rooms N] [--rate MSG_PER_S] [--seconds S] [--threads N]\n"
        "                [--server PATH | --connect HOST:PORT]\n"
        "defaults: 1000 rooms of 2 clients, 10 messages/s per client, 60 s, 2 threads,\n"
        "          server " MIREFALL_ROOMS_EXECUTABLE
        "\n"
        "a server given by --connect must allow 2 x rooms connections from this address\n"
        "(mirefall-rooms --max-per-address N)\n");
}

bool ParseNumber(const char* text, double min, double max, double& out) {
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (!end || *end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    LoadOptions options;
    std::string server = MIREFALL_ROOMS_EXECUTABLE;
    std::string connect;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        double v = 0;
        bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else if (arg == "--rooms" && hasValue && ParseNumber(argv[++i], 1, 2000, v)) {
            options.rooms = static_cast<int>(v);
        } else if (arg == "--rate" && hasValue && ParseNumber(argv[++i], 0.1, 100, v)) {
            options.messagesPerSecond = v;
        } else if (arg == "--seconds" && hasValue && ParseNumber(argv[++i], 1, 600, v)) {
            options.seconds = v;
        } else if (arg == "--threads" && hasValue && ParseNumber(argv[++i], 1, 16, v)) {
            options.threads = static_cast<int>(v);
        } else if (arg == "--server" && hasValue) {
            server = argv[++i];
        } else if (arg == "--connect" && hasValue) {
            connect = argv[++i];
        } else {
            std::fprintf(stderr, "roomload: bad or incomplete option '%s'\n", arg.c_str());
            Usage();
            return 2;
        }
    }

    ServerProcess process;
    if (connect.empty()) {
        std::string error;
        // As many connection slots as the load needs, plus a few: ENet walks every slot.
        if (!process.Start(server, options.rooms * 2 + 16, error)) {
            std::fprintf(stderr, "roomload: %s\n", error.c_str());
            return 1;
        }
        options.port = process.port();
    } else {
        auto colon = connect.rfind(':');
        double port = 0;
        if (colon == std::string::npos ||
            !ParseNumber(connect.substr(colon + 1).c_str(), 1, 65535, port)) {
            std::fprintf(stderr, "roomload: --connect takes HOST:PORT\n");
            return 2;
        }
        options.host = connect.substr(0, colon);
        options.port = static_cast<uint16_t>(port);
    }

    std::printf("roomload: %d rooms x 2 clients, %.1f msg/s each, %.0f s, server %s:%u\n",
                options.rooms, options.messagesPerSecond, options.seconds, options.host.c_str(),
                options.port);
    std::fflush(stdout);
    ProcessUsage before, after;
    LoadDriver driver(options);
    LoadResult r = driver.Run([&] { before = process.Usage(); }, [&] { after = process.Usage(); });
    if (connect.empty()) process.Stop();

    uint64_t lost = r.sent >= r.received ? r.sent - r.received : 0;
    double p50 = r.latency.PercentileMicros(0.50) / 1000.0;
    double p99 = r.latency.PercentileMicros(0.99) / 1000.0;
    std::printf("rooms ready:        %d of %d%s\n", r.roomsReady, options.rooms,
                r.setupComplete ? "" : " (setup incomplete)");
    std::printf("messages sent:      %llu\n", static_cast<unsigned long long>(r.sent));
    std::printf("messages received:  %llu\n", static_cast<unsigned long long>(r.received));
    std::printf("lost:               %llu (%.4f %%)\n", static_cast<unsigned long long>(lost),
                r.sent ? 100.0 * static_cast<double>(lost) / static_cast<double>(r.sent) : 0.0);
    std::printf("out of order:       %llu\n", static_cast<unsigned long long>(r.outOfOrder));
    std::printf("clients dropped:    %d\n", r.clientsDisconnected);
    std::printf("relay latency:      p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", p50, p99,
                r.latency.MaxMicros() / 1000.0);
    if (connect.empty()) {
        double cpu = after.cpuSeconds - before.cpuSeconds;
        std::printf("server cpu:         %.2f s over %.1f s (%.1f %% of one core)\n", cpu,
                    r.runSeconds, r.runSeconds > 0 ? 100.0 * cpu / r.runSeconds : 0.0);
        std::printf("server memory:      %.1f MiB resident at the end, %.1f MiB peak\n",
                    after.rssKiB / 1024.0, after.peakRssKiB / 1024.0);
    }
    bool goal = r.setupComplete && lost == 0 && r.outOfOrder == 0 && p99 <= 5.0;
    std::printf("goal (nothing lost, p99 <= 5 ms): %s\n", goal ? "met" : "NOT met");
    return goal ? 0 : 3;
}
