// relayfloor: what one core of this machine can relay at all. The same rooms, rate and clients
// as roomload, against a relay with no protocol (one datagram in and one out per message, read
// and written in batches); it reports the relay's CPU per message, lost messages and relay
// latency. The room server's figures are read against this floor: a transport of any design
// pays at least this for each relayed message on this machine.

#include <pthread.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tools/roomload/BareRelay.h"
#include "tools/roomload/LatencyHistogram.h"
#include "tools/roomload/LoadShape.h"

using namespace RoomLoad;

namespace {

using Clock = std::chrono::steady_clock;

// One steady clock for all threads, so a receiver can subtract the stamp a sender put in the
// header.
int64_t NowNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

struct Options {
    // Sets its own defaults over LoadShape's: 30 s instead of 60 and 4 threads instead of 2.
    LoadShape shape{.rooms = 1000, .messagesPerSecond = 10.0, .seconds = 30.0, .threads = 4};
    // Negative leaves the relay unpinned.
    int relayCpu = -1;
};

// The clients of one thread: sockets connected to the relay, each sending to its partner.
struct ClientGroup {
    // Client id of sockets[0]. It is even, since groups hold whole rooms, so a client's partner is
    // always in the same group.
    uint32_t first = 0;
    std::vector<int> sockets;
    std::vector<uint32_t> lastSeen;  // highest sequence received, per client
    // Set once the client's hello has been answered.
    std::vector<uint8_t> known;
    int ready = 0;
    uint64_t sent = 0, received = 0, outOfOrder = 0, misdelivered = 0;
    LatencyHistogram latency;
};

// Connecting a UDP socket sends nothing. It fixes the peer, so send and recv need no address and
// the kernel drops datagrams from other sources.
bool Connect(int& out, uint16_t port) {
    out = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    if (out < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return connect(out, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

// Sequence 0 makes the datagram a hello; traffic starts at 1. The result of send isn't looked at,
// so a message the kernel refuses shows up as lost.
void Send(int socket, uint32_t client, uint32_t sequence) {
    char datagram[40] = {};  // about a named message's size on the wire
    BareHeader header{client, sequence, NowNanos()};
    std::memcpy(datagram, &header, sizeof header);
    send(socket, datagram, sizeof datagram, 0);
}

// Reads everything waiting on the group's readable sockets; counts hellos answered and
// relayed messages with their latency.
void Drain(ClientGroup& group, int poller, int waitMillis) {
    epoll_event events[256];
    // At most 256 sockets are reported per call. The polling is level-triggered, so the others
    // turn up in the next one. On an error count is -1 and the loop is skipped.
    int count = epoll_wait(poller, events, 256, waitMillis);
    char datagram[512];
    for (int e = 0; e < count; ++e) {
        uint32_t index = events[e].data.u32;
        for (;;) {
            ssize_t got = recv(group.sockets[index], datagram, sizeof datagram, MSG_DONTWAIT);
            // Ends on -1, when the socket is empty, and also on a datagram too short for a header;
            // anything behind that one is read at the next wakeup.
            if (got < static_cast<ssize_t>(sizeof(BareHeader))) break;
            BareHeader header;
            std::memcpy(&header, datagram, sizeof header);
            if (header.sequence == 0) {
                // Repeated hellos can bring several answers, so only the first may raise ready.
                if (!group.known[index]) ++group.ready;
                group.known[index] = 1;
                continue;
            }
            // The header names the sender, which must be the partner: with first 4 and index 3
            // this is client 7, and only messages from 6 belong here.
            if (header.client != ((group.first + index) ^ 1u)) {
                ++group.misdelivered;
                continue;
            }
            ++group.received;
            // lastSeen holds the highest number so far, so arrivals 1, 3, 2, 4 count two: the 3
            // for the gap and the 2 for being late. A duplicate counts as received and as out of
            // order.
            if (header.sequence != group.lastSeen[index] + 1) ++group.outOfOrder;
            group.lastSeen[index] = std::max(group.lastSeen[index], header.sequence);
            group.latency.Add((NowNanos() - header.sentNanos) / 1000);
        }
    }
}

void RunGroup(ClientGroup& group, const Options& options, std::atomic<int>& readyGroups,
              std::atomic<int64_t>& trafficStart) {
    int poller = epoll_create1(0);
    for (uint32_t i = 0; i < group.sockets.size(); ++i) {
        epoll_event event{EPOLLIN, {}};
        event.data.u32 = i;
        epoll_ctl(poller, EPOLL_CTL_ADD, group.sockets[i], &event);
    }
    // Hellos, repeated until each is answered (a burst may overflow a buffer).
    auto setupEnd = Clock::now() + std::chrono::seconds(20);
    // Clients still unknown are asked again every 200 ms. After 20 s the group goes on without
    // them, and the final check on ready makes the run fail.
    while (group.ready < static_cast<int>(group.sockets.size()) && Clock::now() < setupEnd) {
        for (uint32_t i = 0; i < group.sockets.size(); ++i)
            if (!group.known[i]) Send(group.sockets[i], group.first + i, 0);
        auto retry = Clock::now() + std::chrono::milliseconds(200);
        while (Clock::now() < retry && group.ready < static_cast<int>(group.sockets.size()))
            Drain(group, poller, 10);
    }
    // Reported even when some clients got no answer, or main would wait forever.
    readyGroups.fetch_add(1);
    while (trafficStart.load() == 0)
        Drain(group, poller, 1);
    // Every client sends at the rate, the group's clients spread evenly over each period.
    int64_t start = trafficStart.load();
    // 250 rooms in a group at 10 messages a second give 500 clients and 5000 messages a second.
    const double perSecond = options.shape.messagesPerSecond * group.sockets.size();
    const int64_t end = start + static_cast<int64_t>(options.shape.seconds * 1e9);
    uint64_t next = 0;
    for (;;) {
        int64_t now = NowNanos();
        if (now >= end) break;
        // Counted from the start and not from the last pass, so a late pass sends all it missed.
        // At 5000 a second, 10 messages are due after 2 ms.
        uint64_t due = static_cast<uint64_t>((now - start) * 1e-9 * perSecond);
        for (; next < due; ++next) {
            // Clients take turns: with 500 of them, message 1203 goes to client 203 with sequence
            // 1203 / 500 + 1 = 3.
            uint32_t client = static_cast<uint32_t>(next % group.sockets.size());
            Send(group.sockets[client], group.first + client,
                 static_cast<uint32_t>(next / group.sockets.size()) + 1);
            ++group.sent;
        }
        // The wait of at most 1 ms also paces the sending loop.
        Drain(group, poller, 1);
    }
    // Messages still under way get 2 s to arrive before they count as lost.
    auto drainEnd = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < drainEnd)
        Drain(group, poller, 10);
    close(poller);
}

// The thread must not have been joined yet. Returns 0 when its clock can't be read.
double ThreadCpuSeconds(pthread_t thread) {
    clockid_t clock;
    timespec spent{};
    if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &spent) != 0) return 0;
    return spent.tv_sec + spent.tv_nsec * 1e-9;
}

void Usage() {
    std::printf(
        "usage: relayfloor [--rooms N] [--rate MSG_PER_S] [--seconds S] [--threads N]\n"
        "                  [--relay-cpu N]\n"
        "defaults: 1000 rooms of 2 clients, 10 messages/s per client, 30 s, 4 client threads;\n"
        "the relay runs on its own thread, pinned to --relay-cpu (the clients: use taskset)\n");
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        double v = 0;
        // Guards the ++i below, which would otherwise step past the last argument.
        bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else if (TakeShapeOption(argc, argv, i, options.shape)) {
        } else if (arg == "--relay-cpu" && hasValue && ParseNumber(argv[++i], 0, 1023, v)) {
            options.relayCpu = static_cast<int>(v);
        } else {
            Usage();
            return 2;
        }
    }
    const int clients = options.shape.rooms * 2;
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    // A process may raise its soft limit up to the hard one without extra rights.
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    // The 64 leave room for descriptors other than client sockets: 1000 rooms need 2064.
    if (files.rlim_cur < static_cast<rlim_t>(clients) + 64) {
        std::fprintf(stderr,
                     "relayfloor: %d clients need as many sockets; this process may "
                     "open %llu\n",
                     clients, static_cast<unsigned long long>(files.rlim_cur));
        return 2;
    }

    BareRelay relay(clients);
    // Must succeed before the relay thread starts and before clients connect to its port.
    if (!relay.Open()) {
        std::fprintf(stderr, "relayfloor: cannot open the relay's socket: %s\n",
                     std::strerror(errno));
        return 1;
    }
    std::thread relayThread([&relay] { relay.Run(); });
    if (options.relayCpu >= 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(options.relayCpu, &set);
        // A failed pinning only warns; the run goes on with the relay on whatever core it gets.
        if (pthread_setaffinity_np(relayThread.native_handle(), sizeof set, &set) != 0)
            std::fprintf(stderr, "relayfloor: could not pin the relay to core %d\n",
                         options.relayCpu);
    }

    // No more threads than rooms, so no group is left empty.
    int threads = std::min(options.shape.threads, clients / 2);
    // Never resized afterwards, since the workers hold pointers to the elements.
    std::vector<ClientGroup> groups(threads);
    for (int t = 0, first = 0; t < threads; ++t) {
        // Rooms stay whole inside a group: partners are client ids n and n xor 1.
        int rooms = options.shape.rooms / threads + (t < options.shape.rooms % threads ? 1 : 0);
        ClientGroup& group = groups[t];
        // 5 rooms on 2 threads give groups of 3 and 2 rooms, starting at clients 0 and 6.
        group.first = static_cast<uint32_t>(first);
        group.sockets.resize(rooms * 2);
        group.lastSeen.assign(rooms * 2, 0);
        group.known.assign(rooms * 2, 0);
        for (int& s : group.sockets)
            if (!Connect(s, relay.port())) {
                std::fprintf(stderr, "relayfloor: cannot open a client socket: %s\n",
                             std::strerror(errno));
                return 1;
            }
        first += rooms * 2;
    }

    std::atomic<int> readyGroups{0};
    std::atomic<int64_t> trafficStart{0};
    std::vector<std::thread> workers;
    for (ClientGroup& group : groups)
        workers.emplace_back([&, g = &group] { RunGroup(*g, options, readyGroups, trafficStart); });
    while (readyGroups.load() < threads)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    int ready = 0;
    for (const ClientGroup& group : groups)
        ready += group.ready;

    // Read only now, so the relay's work on the hellos before this point isn't charged to the
    // messages.
    double cpuBefore = ThreadCpuSeconds(relayThread.native_handle());
    uint64_t relayedBefore = relay.relayed();
    trafficStart.store(NowNanos());
    std::this_thread::sleep_for(std::chrono::duration<double>(options.shape.seconds));
    // Covers the sending time only, not the groups' 2 s of draining.
    double cpu = ThreadCpuSeconds(relayThread.native_handle()) - cpuBefore;
    uint64_t relayed = relay.relayed() - relayedBefore;
    // The relay keeps running until the groups have drained; stopping it earlier would lose
    // messages still on their way.
    for (std::thread& worker : workers)
        worker.join();
    relay.Stop();
    relayThread.join();

    uint64_t sent = 0, received = 0, outOfOrder = 0, misdelivered = 0;
    LatencyHistogram latency;
    for (const ClientGroup& group : groups) {
        sent += group.sent;
        received += group.received;
        outOfOrder += group.outOfOrder;
        misdelivered += group.misdelivered;
        latency.Merge(group.latency);
    }
    // Duplicates could push received above sent, and the unsigned difference would wrap.
    uint64_t lost = sent > received ? sent - received : 0;
    std::printf("clients known:      %d of %d\n", ready, clients);
    std::printf(
        "messages:           %llu sent, %llu arrived, %llu lost (%.2f %%), %llu out of "
        "order, %llu to the wrong client\n",
        static_cast<unsigned long long>(sent), static_cast<unsigned long long>(received),
        static_cast<unsigned long long>(lost), sent ? 100.0 * lost / sent : 0.0,
        static_cast<unsigned long long>(outOfOrder), static_cast<unsigned long long>(misdelivered));
    std::printf("relay latency:      p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                latency.PercentileMicros(0.5) / 1000.0, latency.PercentileMicros(0.99) / 1000.0,
                latency.MaxMicros() / 1000.0);
    // 1.2 s of CPU over a 30 s run with 600000 messages reads 4 % busy, 20000 messages/s and 2 us
    // each.
    std::printf("relay core:         %.1f %% busy, %.0f messages/s relayed, %.2f us each\n",
                100.0 * cpu / options.shape.seconds, relayed / options.shape.seconds,
                relayed ? cpu / relayed * 1e6 : 0.0);
    // Messages out of order are reported but don't fail the run. Code 3 means a bad measurement, 2
    // bad arguments or too few descriptors, 1 a socket that couldn't be opened.
    return lost == 0 && misdelivered == 0 && ready == clients ? 0 : 3;
}
