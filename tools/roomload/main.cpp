// roomload: the room service under the load of many concurrent matches. By default it starts
// its own server (mirefall-rooms) on free loopback ports and reports that process's CPU and
// memory; with --servers K it starts a front (mirefall-roomfront) and K room servers behind
// it, and the clients meet the front first; with --connect it loads a server already running.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "tools/roomload/LoadDriver.h"
#include "tools/roomload/LoadShape.h"
#include "tools/roomload/ServerProcess.h"

using namespace RoomLoad;

namespace {

// The front stops offering a server silent for 3 s; a little more for its next pass.
constexpr int FrontNoticesDeathSeconds = 4;

void Usage() {
    std::printf(
        "usage: roomload [--rooms N] [--rate MSG_PER_S] [--seconds S] [--threads N]\n"
        "                [--ramp S] [--setup S] [--server-cpu N] [--servers K [--kill-one-at S]]\n"
        "                [--server PATH] [--front PATH] [--connect HOST:PORT[,PORT...]]\n"
        "defaults: 1000 rooms of 2 clients, 10 messages/s per client, 60 s, 2 threads,\n"
        "          every client at once (--ramp S spreads the connects over S seconds),\n"
        "          60 s for every room to come up, server " MIREFALL_ROOMS_EXECUTABLE
        "\n"
        "--servers K   a front and K room servers behind it, sharing a fresh secret;\n"
        "              --kill-one-at S kills one server S seconds into the traffic, counts its\n"
        "              rooms apart, and then checks that new rooms go to the living ones\n"
        "--server-cpu N[,M...]  pins the started servers to these cores in turn, the front to\n"
        "              the last (the driver itself: use taskset)\n"
        "a server given by --connect must allow 2 x rooms connections from this address\n"
        "(mirefall-rooms --max-per-address N)\n");
}

// CPU time is the difference of the two samples, while memory comes from the later one alone. With
// 1.5 s before and 31.5 s after a 60 s run it prints 30 s and 50 %; a process busy on several
// cores can pass 100 %.
void PrintUsage(const char* what, const ProcessUsage& before, const ProcessUsage& after,
                double seconds) {
    double cpu = after.cpuSeconds - before.cpuSeconds;
    std::printf(
        "%-20s cpu %.2f s over %.1f s (%.1f %% of one core), memory %.1f MiB resident, "
        "%.1f MiB peak\n",
        what, cpu, seconds, seconds > 0 ? 100.0 * cpu / seconds : 0.0, after.rssKiB / 1024.0,
        after.peakRssKiB / 1024.0);
}

// A fresh secret for this run's front and servers, in a file only we may read; they read it
// at start, and the file goes once they have. Empty when it cannot be written.
std::string WriteRunSecret() {
    // mkstemp replaces the six X characters in place, so from here on the string holds the real
    // file name.
    std::string path = std::filesystem::temp_directory_path() / "roomload-secret-XXXXXX";
    int fd = mkstemp(path.data());
    if (fd < 0) return {};
    std::random_device random;
    std::string secret;
    for (int i = 0; i < 32; ++i)
        secret.push_back("0123456789abcdef"[random() % 16]);
    // A short write counts as a failure, because a truncated secret must not be handed on; the
    // file is removed before returning empty.
    bool written = write(fd, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size());
    close(fd);
    if (!written) {
        unlink(path.c_str());
        return {};
    }
    return path;
}

}  // namespace

// Parses the options, starts the services or takes the address of running ones, drives the load,
// stops what it started and prints the report. The exit code is 0 when the goal is met or help was
// asked for, 3 when the goal is missed, 2 for bad options and 1 when the secret, the front or a
// server cannot be set up.
int main(int argc, char** argv) {
    LoadOptions options;
    // Seeded from the LoadOptions defaults, so a shape option that is not given keeps its default
    // when the values are copied back after parsing.
    LoadShape shape{.rooms = options.rooms,
                    .messagesPerSecond = options.messagesPerSecond,
                    .seconds = options.seconds,
                    .threads = options.threads};
    std::string server = MIREFALL_ROOMS_EXECUTABLE;
    std::string frontExecutable = MIREFALL_FRONT_EXECUTABLE;
    std::string connect;
    std::vector<int> serverCpus;
    int servers = 0;
    // Negative means no kill was asked for; 0 is a valid time.
    double killAt = -1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        double v = 0;
        // The ++i inside the conditions below runs only after the name has matched and a value
        // exists. If ParseNumber then rejects the value, no other name matches arg, so the chain
        // falls through to the error branch, which prints the option's name.
        bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else if (TakeShapeOption(argc, argv, i, shape)) {
        } else if (arg == "--ramp" && hasValue && ParseNumber(argv[++i], 0, 600, v)) {
            options.rampSeconds = v;
        } else if (arg == "--setup" && hasValue && ParseNumber(argv[++i], 1, 600, v)) {
            options.setupSeconds = v;
        } else if (arg == "--server-cpu" && hasValue) {
            // One core, or a list: the room servers take them in turn, the front the last.
            std::stringstream list(argv[++i]);
            std::string item;
            while (std::getline(list, item, ',')) {
                if (!ParseNumber(item.c_str(), 0, 1023, v)) {
                    std::fprintf(stderr, "roomload: --server-cpu takes N or N,M,...\n");
                    return 2;
                }
                serverCpus.push_back(static_cast<int>(v));
            }
        } else if (arg == "--servers" && hasValue && ParseNumber(argv[++i], 1, 16, v)) {
            servers = static_cast<int>(v);
        } else if (arg == "--kill-one-at" && hasValue && ParseNumber(argv[++i], 0, 600, v)) {
            killAt = v;
        } else if (arg == "--server" && hasValue) {
            server = argv[++i];
        } else if (arg == "--front" && hasValue) {
            frontExecutable = argv[++i];
        } else if (arg == "--connect" && hasValue) {
            connect = argv[++i];
        } else {
            std::fprintf(stderr, "roomload: bad or incomplete option '%s'\n", arg.c_str());
            Usage();
            return 2;
        }
    }
    options.rooms = shape.rooms;
    options.messagesPerSecond = shape.messagesPerSecond;
    options.seconds = shape.seconds;
    options.threads = shape.threads;
    if (options.rampSeconds >= options.setupSeconds) {
        std::fprintf(stderr, "roomload: --ramp must be shorter than --setup\n");
        return 2;
    }
    // At least one server has to outlive the kill, since the check afterwards sends new rooms to
    // the survivors.
    if (killAt >= 0 && servers < 2) {
        std::fprintf(stderr, "roomload: --kill-one-at needs --servers 2 or more\n");
        return 2;
    }

    // The early returns below rely on the destructors: leaving main stops whichever children are
    // already running. The room servers are held by pointer because a ServerProcess cannot be
    // copied or moved when the vector grows.
    ServerProcess front;
    std::vector<std::unique_ptr<ServerProcess>> rooms;
    int clients = options.rooms * 2;
    // Stays 0 without a front. With 2000 clients and 4 servers it becomes 500 + 250 + 16 = 766.
    int share = 0;  // connections each room server behind a front takes
    // Starts one room server per call and appends it to rooms; on failure it prints the reason and
    // leaves rooms as it was. The per-address limit equals the total because the driver's clients
    // all come from one address.
    auto startRooms = [&](int peers, const std::vector<std::string>& extra) {
        // Rounds up to one host per 4000 peers: 2016 peers need 1, 4000 still 1, and 4001 need 2.
        size_t hosts = static_cast<size_t>((peers + 3999) / 4000);
        std::vector<std::string> args = {"--port",
                                         "0",
                                         "--max-peers",
                                         std::to_string(peers),
                                         "--max-per-address",
                                         std::to_string(peers),
                                         "--hosts",
                                         std::to_string(hosts)};
        args.insert(args.end(), extra.begin(), extra.end());
        auto process = std::make_unique<ServerProcess>();
        std::string error;
        // rooms.size() is the index of the server about to start. With --server-cpu 2,3,4 and two
        // servers, they get cores 2 and 3 and the front gets 4; a third server would share core 4
        // with the front. No list gives -1, which means no pinning.
        int cpu = serverCpus.empty() ? -1 : serverCpus[rooms.size() % serverCpus.size()];
        if (!process->Start(server, args, cpu, error)) {
            std::fprintf(stderr, "roomload: %s\n", error.c_str());
            return false;
        }
        rooms.push_back(std::move(process));
        return true;
    };
    if (!connect.empty()) {
        auto colon = connect.rfind(':');
        if (colon == std::string::npos) {
            std::fprintf(stderr, "roomload: --connect takes HOST:PORT[,PORT...]\n");
            return 2;
        }
        options.host = connect.substr(0, colon);
        std::stringstream list(connect.substr(colon + 1));
        std::string item;
        while (std::getline(list, item, ',')) {
            double port = 0;
            if (!ParseNumber(item.c_str(), 1, 65535, port)) {
                std::fprintf(stderr, "roomload: --connect takes HOST:PORT[,PORT...]\n");
                return 2;
            }
            options.ports.push_back(static_cast<uint16_t>(port));
        }
    } else if (servers == 0) {
        // As many connection slots as the load needs, plus a few: ENet walks every slot.
        if (!startRooms(clients + 16, {})) return 1;
        options.ports = rooms[0]->ports();
    } else {
        std::string error;
        std::string secretFile = WriteRunSecret();
        if (secretFile.empty()) {
            std::fprintf(stderr, "roomload: cannot write the servers' secret\n");
            return 1;
        }
        // Every client may be at the front at once in a burst; it opens a port per 4,000.
        int frontPeers = std::min(64000, clients);
        bool started =
            front.Start(frontExecutable,
                        {"--port", "0", "--max-peers", std::to_string(frontPeers),
                         "--max-per-address", std::to_string(frontPeers), "--hosts",
                         std::to_string((frontPeers + 3999) / 4000), "--secret-file", secretFile},
                        serverCpus.empty() ? -1 : serverCpus.back(), error);
        if (!started) std::fprintf(stderr, "roomload: %s\n", error.c_str());
        // Room for an uneven spread: half as much again as a fair share.
        share = clients / servers + clients / (2 * servers) + 16;
        // The front has to be up first, because each server is given its port. The first failure
        // ends the loop without returning, so the secret file is still removed below.
        for (int s = 0; started && s < servers; ++s)
            started = startRooms(share, {"--front", "127.0.0.1:" + std::to_string(front.port()),
                                         "--secret-file", secretFile});
        // Comes before the failure return so the file goes whether or not everything started.
        unlink(secretFile.c_str());
        if (!started) return 1;
        options.ports = front.ports();
        options.viaFront = true;
        // The servers register within a second; give them two.
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }

    // The temporary strings behind the c_str() calls live until the end of this full expression,
    // so they must stay inside the printf call.
    std::printf(
        "roomload: %d rooms x 2 clients, %.1f msg/s each, %.0f s, %s, %s%s\n", options.rooms,
        options.messagesPerSecond, options.seconds,
        options.rampSeconds > 0 ? ("ramp of " + std::to_string(options.rampSeconds) + " s").c_str()
                                : "burst",
        servers > 0 ? ("front and " + std::to_string(servers) + " servers").c_str() : "one server",
        serverCpus.empty() ? "" : ", servers pinned");
    std::fflush(stdout);
    // Both vectors share their indexes with rooms, so entry i describes the same server in all
    // three.
    std::vector<ProcessUsage> before(rooms.size()), after(rooms.size());
    ProcessUsage frontBefore, frontAfter;
    std::set<uint16_t> killedPorts;
    // Index of the killed server; rooms.size() stands for none, which is what the later killed <
    // rooms.size() tests rely on.
    size_t killed = rooms.size();
    std::chrono::steady_clock::time_point killedAt;
    LoadDriver driver(options);
    // The first two callbacks fill the before and after samples, the third gets the elapsed
    // seconds and does the kill, and the last hands over the ports that went with the killed
    // server. They capture by reference, so the state above must outlive the run.
    LoadResult r = driver.Run(
        [&] {
            for (size_t i = 0; i < rooms.size(); ++i)
                before[i] = rooms[i]->Usage();
            // Without a front this process was never started, and Usage returns zeros.
            frontBefore = front.Usage();
        },
        [&] {
            // The killed server has no process left to read; its entry stays zero and the report
            // prints "killed" in its place.
            for (size_t i = 0; i < rooms.size(); ++i)
                if (i != killed) after[i] = rooms[i]->Usage();
            frontAfter = front.Usage();
        },
        [&](double seconds) {
            // Lets the kill happen once at most: with killAt 20, a call at 19.9 s returns, one at
            // 20.1 s kills, and later ones stop at the second test.
            if (killAt < 0 || killed < rooms.size() || seconds < killAt) return;
            killed = rooms.size() - 1;
            // A server on several ports loses them all at once, so each one is recorded.
            for (uint16_t p : rooms[killed]->ports())
                killedPorts.insert(p);
            rooms[killed]->Kill();
            // Kill returns only after the process has been reaped, so the waiting time counts from
            // when it is really gone.
            killedAt = std::chrono::steady_clock::now();
            std::printf("killed room server %zu at %.1f s\n", killed + 1, seconds);
            std::fflush(stdout);
        },
        [&] { return killedPorts; });
    // New rooms must avoid the killed server once the front has seen it go silent.
    LoadResult fresh;
    LoadOptions later = options;
    if (killed < rooms.size()) {
        // Counted from the kill, not from the end of the run: if more than 4 s have already
        // passed, this returns at once.
        std::this_thread::sleep_until(killedAt + std::chrono::seconds(FrontNoticesDeathSeconds));
        // Few enough to fit in half the slots the living servers have spare.
        int spare = (servers - 1) * (share - clients / servers);
        later.rooms = std::clamp(spare / 4, 1, 50);
        later.threads = 1;
        later.seconds = 1;
        // The copied ramp could be longer than the 10 s setup set here.
        later.rampSeconds = 0;
        later.setupSeconds = 10;
        later.drainSeconds = 1;
        // This run takes no samples and kills nothing; it still passes the dead ports, so rooms
        // sent there can be counted.
        fresh = LoadDriver(later).Run({}, {}, {}, [&] { return killedPorts; });
    }
    front.Stop();
    // For the killed server this returns at once, as Kill has already reset its pid.
    for (auto& process : rooms)
        process->Stop();

    // The counters are unsigned, so with more received than sent the subtraction would wrap to a
    // huge number; that case counts as no loss.
    uint64_t lost = r.sent >= r.received ? r.sent - r.received : 0;
    double p50 = r.latency.PercentileMicros(0.50) / 1000.0;
    double p99 = r.latency.PercentileMicros(0.99) / 1000.0;
    std::printf("rooms set up:       %d of %d in %.1f s%s\n", r.roomsReadyAtSetup, options.rooms,
                r.setupSeconds, r.setupComplete ? "" : " (setup incomplete)");
    std::printf("rooms whole at end: %d\n", r.roomsReady);
    std::printf("messages sent:      %llu\n", static_cast<unsigned long long>(r.sent));
    std::printf("messages received:  %llu\n", static_cast<unsigned long long>(r.received));
    std::printf("lost:               %llu (%.4f %%)\n", static_cast<unsigned long long>(lost),
                r.sent ? 100.0 * static_cast<double>(lost) / static_cast<double>(r.sent) : 0.0);
    std::printf("out of order:       %llu\n", static_cast<unsigned long long>(r.outOfOrder));
    std::printf("clients dropped:    %d\n", r.clientsDisconnected);
    if (killed < rooms.size())
        std::printf(
            "killed server:      %d rooms, %d of their clients disconnected, %llu of "
            "%llu messages arrived\n",
            r.roomsOnLost, r.clientsDisconnectedOnLost,
            static_cast<unsigned long long>(r.receivedOnLost),
            static_cast<unsigned long long>(r.sentOnLost));
    // Stays true when nothing was killed, so the check has no effect on the goal of an ordinary
    // run.
    bool avoided = true;
    if (killed < rooms.size()) {
        // Asks for equal counts, so a surplus of received messages fails it as well as a loss.
        avoided = fresh.setupComplete && fresh.roomsOnLost == 0 && fresh.sent == fresh.received;
        std::printf(
            "new rooms after it: %d of %d set up, %d sent to the killed server, %llu of %llu "
            "messages arrived\n",
            fresh.roomsReadyAtSetup, later.rooms, fresh.roomsOnLost,
            static_cast<unsigned long long>(fresh.received),
            static_cast<unsigned long long>(fresh.sent));
    }
    std::printf("relay latency:      p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", p50, p99,
                r.latency.MaxMicros() / 1000.0);
    // A server reached through --connect is not our child, so there is no usage to print.
    if (connect.empty()) {
        if (servers > 0) PrintUsage("front:", frontBefore, frontAfter, r.runSeconds);
        for (size_t i = 0; i < rooms.size(); ++i) {
            // Numbered from 1, to match the line printed at the kill.
            std::string name = "room server " + std::to_string(i + 1) + ":";
            if (i == killed)
                std::printf("%-20s killed\n", name.c_str());
            else
                PrintUsage(name.c_str(), before[i], after[i], r.runSeconds);
        }
    }
    // A p99 of exactly 5.0 ms still passes. Dropped clients and rooms no longer whole at the end
    // are printed above but are not conditions of their own.
    bool goal = r.setupComplete && lost == 0 && r.outOfOrder == 0 && p99 <= 5.0 && avoided;
    std::printf("goal (every room up, nothing lost, p99 <= 5 ms%s): %s\n",
                killed < rooms.size() ? ", new rooms avoid the killed server" : "",
                goal ? "met" : "NOT met");
    return goal ? 0 : 3;
}
