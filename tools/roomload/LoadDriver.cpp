/*
 * Splits the rooms into shards, runs each shard on its own thread and adds their counters up into
 * one LoadResult. A worker first runs Setup, where Poll passes received packets to Handle, and
 * Handle moves clients through their phases until both sides of a room are in it. In Run it then
 * waits for a common start time, exchanges probes and drains the late ones. Hosts, clients and
 * histogram belong to a single shard and need no locks, because Collect reads them only after the
 * workers have joined.
 */
#include "tools/roomload/LoadDriver.h"

#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "common/protocol/Codec.h"

namespace RoomLoad {
namespace {

namespace Wire = Services::Rooms;

// Steady, so setting the wall clock can't bend a difference. Sender and receiver share this
// process, which lets Handle subtract a stamp another client made.
int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr size_t PeersPerHost = 250;
constexpr int SocketBufferBytes = 4 << 20;

// The rooms one thread drives; both clients of a room live in the same shard.
class Shard {
  public:
    // The options are kept by reference and must outlive the shard. firstClient is its offset in
    // the numbering of all clients, from which port and ramp time follow.
    Shard(const LoadOptions& options, int roomCount, int firstClient, int totalClients)
        : _options(options),
          _roomCount(roomCount),
          _firstClient(firstClient),
          _totalClients(totalClients) {}
    ~Shard() {
        for (auto* h : _hosts)
            enet_host_destroy(h);
    }

    // Connects (all at once or along the ramp) and pairs; true when every room of the shard
    // holds its two clients. readyAt is when the last of them became ready.
    bool Setup(int64_t begin, int64_t deadline, int64_t& readyAt, int& readyRooms) {
        int clients = _roomCount * 2;
        for (int i = 0; i < clients; ++i) {
            if (i % PeersPerHost == 0) {
                // Two slots per client: one may still be closing after a redirect.
                ENetHost* h = enet_host_create(nullptr, PeersPerHost * 2, Wire::ChannelCount, 0, 0);
                // readyAt and readyRooms keep the caller's values here, and the clients made so
                // far stay in Waiting.
                if (!h) return false;
                // ENet drops packets whose checksum doesn't match, so the server has to use the
                // same CRC-32.
                h->checksum = enet_crc32;
                // 4 MiB is a request the system may cut down. The socket is read only between
                // sleeps, so what arrives meanwhile has to fit.
                enet_socket_set_option(h->socket, ENET_SOCKOPT_RCVBUF, SocketBufferBytes);
                enet_socket_set_option(h->socket, ENET_SOCKOPT_SNDBUF, SocketBufferBytes);
                _hosts.push_back(h);
            }
            Client c;
            c.host = _hosts.back();
            c.creator = i % 2 == 0;
            int global = _firstClient + i;
            // With two ports, creators get the first and joiners the second, so a room's clients
            // come in through different ports.
            c.port = _options.ports[static_cast<size_t>(global) % _options.ports.size()];
            // With a 10 second ramp and 2000 clients, client 500 opens 2.5 s after begin.
            c.connectAt = begin + static_cast<int64_t>(_options.rampSeconds * 1e6 * global /
                                                       std::max(1, _totalClients));
            _clients.push_back(c);
        }
        while (NowMicros() < deadline) {
            int64_t now = NowMicros();
            for (size_t i = 0; i < _clients.size(); ++i) {
                Client& c = _clients[i];
                if (c.phase == Phase::Waiting && c.connectAt <= now) Open(i, _options.host, c.port);
            }
            Poll();
            readyRooms = ReadyRooms();
            if (readyRooms == _roomCount) {
                readyAt = NowMicros();
                return true;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        readyAt = NowMicros();
        return false;
    }

    // Keeps the connections alive until start, sends from start to end, drains until drainEnd.
    void Run(const std::atomic<int64_t>& start, int64_t runMicros, int64_t drainMicros) {
        // 0 means no start time yet. Polling goes on so that ENet can keep up its pings and
        // resends.
        while (start.load() == 0) {
            Poll();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        int64_t begin = start.load();
        int64_t end = begin + runMicros;
        int64_t period = static_cast<int64_t>(1e6 / _options.messagesPerSecond);
        // Spreads the first sends over one period: at 10 messages a second that is 100000 µs, so
        // client 1 starts at 7919 and client 13 at 2947.
        for (size_t i = 0; i < _clients.size(); ++i)
            _clients[i].nextSendAt = begin + static_cast<int64_t>((i * 7919) % period);
        while (true) {
            int64_t now = NowMicros();
            if (now >= end + drainMicros) break;
            Poll();
            if (now < end) {
                for (auto& c : _clients) {
                    if (c.phase != Phase::InRoom || c.nextSendAt > now || c.nextSendAt >= end)
                        continue;
                    SendProbe(c);
                    // Stepping from the planned time, not from now, keeps the rate from drifting.
                    // A late client sends one probe per pass until it has caught up.
                    c.nextSendAt += period;
                }
            }
            // Sending a probe only queues it; without the flush it would wait for the next Poll,
            // and the sleep would count as latency.
            for (auto* h : _hosts)
                enet_host_flush(h);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }

    // Call it only after the shard's thread has ended. It adds to result, so shards can be
    // collected one after another.
    void Collect(LoadResult& result, const std::set<uint16_t>& lost) const {
        result.roomsReady += ReadyRooms();
        for (size_t i = 0; i < _clients.size(); ++i) {
            const Client& c = _clients[i];
            // A room counts as lost with its creator's server.
            const Client& creator = _clients[i - i % 2];
            // Both clients follow the creator's port even when the joiner is connected elsewhere,
            // so a room's counts stay on one side.
            bool onLost = lost.contains(creator.serverPort);
            (onLost ? result.sentOnLost : result.sent) += c.sent;
            (onLost ? result.receivedOnLost : result.received) += c.received;
            result.outOfOrder += c.outOfOrder;
            if (c.phase == Phase::Gone)
                ++(onLost ? result.clientsDisconnectedOnLost : result.clientsDisconnected);
            if (onLost && c.creator) ++result.roomsOnLost;
        }
        result.latency.Merge(_latency);
    }

  private:
    // The normal path is the listed order. A redirect leads back to Connecting, and nothing leads
    // out of Gone.
    enum class Phase { Waiting, Connecting, Welcomed, Pairing, InRoom, Gone };
    struct Client {
        ENetHost* host = nullptr;
        ENetPeer* peer = nullptr;
        uint16_t port = 0;
        uint16_t serverPort = 0;  // the room server's port it ended on
        int64_t connectAt = 0;
        bool creator = false;
        bool redirected = false;  // reconnecting to the server a front named
        Phase phase = Phase::Waiting;
        std::string room;
        int64_t offsetMs = 0;  // service ms minus local ms
        uint64_t sent = 0;
        uint64_t received = 0;
        uint64_t outOfOrder = 0;
        int32_t nextSeq = 0;
        int32_t expectedSeq = 0;
        int64_t nextSendAt = 0;
    };

    // Only begins the connection; Hello goes out when Poll sees the CONNECT event. A redirect
    // comes through here too and replaces peer and serverPort.
    void Open(size_t index, const std::string& host, uint16_t port) {
        Client& c = _clients[index];
        ENetAddress address{};
        enet_address_set_host(&address, host.c_str());
        address.port = port;
        c.peer = enet_host_connect(c.host, &address, Wire::ChannelCount, Wire::ConnectMagic);
        if (!c.peer) {
            c.phase = Phase::Gone;
            return;
        }
        c.peer->data = reinterpret_cast<void*>(index + 1);  // 0 marks a connection left behind
        c.serverPort = port;
        c.phase = Phase::Connecting;
    }

    int ReadyRooms() const {
        int ready = 0;
        for (size_t i = 0; i + 1 < _clients.size(); i += 2)
            if (_clients[i].phase == Phase::InRoom && _clients[i + 1].phase == Phase::InRoom)
                ++ready;
        return ready;
    }

    void Send(Client& c, const Wire::ClientMessage& m, bool reliable = true) {
        auto packet = Wire::Codec::Encode(m);
        ENetPacket* p = enet_packet_create(packet.data(), packet.size(),
                                           reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        // ENet takes over the packet only when the send succeeds, so a refused one would leak if
        // it weren't destroyed here.
        if (enet_peer_send(c.peer, 0, p) != 0) enet_packet_destroy(p);
    }

    void SendProbe(Client& c) {
        int64_t now = NowMicros();
        // Service time in ms, cut to its low 32 bits. Latency is measured from the second argument
        // instead, the local time in µs.
        auto stamp = static_cast<uint32_t>(now / 1000 + c.offsetMs);
        Send(c, Wire::SendRpc{.component = "LoadProbe",
                              .method = "Relay",
                              .args = {Wire::Value(c.nextSeq++), Wire::Value(now)},
                              .target = Wire::ReceiverGroup::Others,
                              .timestamp = static_cast<int32_t>(stamp)});
        ++c.sent;
    }

    void Poll() {
        for (auto* h : _hosts) {
            ENetEvent e;
            // Timeout 0 doesn't block, and a call returns at most one event, so the loop goes on
            // until the host has none left.
            while (enet_host_service(h, &e, 0) > 0) {
                auto tag = reinterpret_cast<uintptr_t>(e.peer->data);
                // Events of a connection left behind at a front count for nothing.
                if (tag == 0) {
                    if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
                    continue;
                }
                Client& c = _clients[tag - 1];
                // The tag finds the client, but only events of its current peer may change it.
                // Packets are freed either way.
                bool stale = c.peer != e.peer;
                switch (e.type) {
                    case ENET_EVENT_TYPE_CONNECT:
                        if (!stale) Send(c, Wire::Hello{.nickname = "load", .clientTime = 0});
                        break;
                    case ENET_EVENT_TYPE_RECEIVE:
                        if (!stale) Handle(c, {e.packet->data, e.packet->dataLength});
                        enet_packet_destroy(e.packet);
                        break;
                    case ENET_EVENT_TYPE_DISCONNECT:
                        if (!stale) c.phase = Phase::Gone;
                        break;
                    case ENET_EVENT_TYPE_NONE:
                        break;
                }
            }
        }
    }

    void Request(Client& c, size_t index) {
        if (c.creator) {
            Send(c, Wire::CreateRoom{.requestId = 1});
            c.phase = Phase::Pairing;
        }
        TryJoin(index);
    }

    void Handle(Client& c, std::span<const uint8_t> packet) {
        std::string error;
        auto message = Wire::Codec::DecodeServer(packet, error);
        if (!message) return;
        size_t index = static_cast<size_t>(&c - _clients.data());
        if (auto* w = std::get_if<Wire::Welcome>(&*message)) {
            c.offsetMs = static_cast<int64_t>(w->serverTime) - NowMicros() / 1000;
            c.phase = Phase::Welcomed;
            Request(c, index);
        } else if (auto* r = std::get_if<Wire::Redirect>(&*message)) {
            // The disconnect frees the slot at once, and Open may be given the same one. The tag
            // is therefore cleared first; clearing it after Open could wipe the new connection's
            // tag.
            ENetPeer* old = c.peer;
            enet_peer_disconnect_now(old, 1);
            old->data = nullptr;
            c.redirected = true;
            Open(index, r->host, static_cast<uint16_t>(r->port));
        } else if (auto* j = std::get_if<Wire::JoinedRoom>(&*message)) {
            c.room = j->roomName;
            c.phase = Phase::InRoom;
            // Covers a joiner that was welcomed before the room existed; one welcomed later joins
            // through Request.
            if (c.creator) TryJoin(index + 1);
        } else if (auto* m = std::get_if<Wire::RpcMessage>(&*message)) {
            const int32_t* seq = m->args.size() == 2 ? m->args[0].Get<int32_t>() : nullptr;
            const int64_t* sentAt = m->args.size() == 2 ? m->args[1].Get<int64_t>() : nullptr;
            if (!seq || !sentAt) return;
            _latency.Add(NowMicros() - *sentAt);
            ++c.received;
            // One late packet can count several times: with 5 expected, arrivals 6, 5, 7 count
            // three. A gap of any length counts once.
            if (*seq != c.expectedSeq) ++c.outOfOrder;
            c.expectedSeq = *seq + 1;
        }
    }

    // The joiner goes in once it is welcomed and its creator's room exists.
    void TryJoin(size_t index) {
        if (index >= _clients.size() || index % 2 != 1) return;
        Client& joiner = _clients[index];
        const Client& creator = _clients[index - 1];
        if (joiner.phase != Phase::Welcomed || creator.room.empty()) return;
        // Without a front any port of the server will do: rooms are shared by its hosts.
        Send(joiner, Wire::JoinRoom{.requestId = 1, .roomName = creator.room});
        // Leaving Welcomed keeps a later call from sending a second JoinRoom.
        joiner.phase = Phase::Pairing;
    }

    const LoadOptions& _options;
    int _roomCount;
    int _firstClient;
    int _totalClients;
    std::vector<ENetHost*> _hosts;
    std::vector<Client> _clients;
    LatencyHistogram _latency;
};

}  // namespace

LoadResult LoadDriver::Run(const std::function<void()>& onRunStart,
                           const std::function<void()>& onRunEnd,
                           const std::function<void(double)>& onRunTick,
                           const std::function<std::set<uint16_t>()>& lostPorts) {
    LoadResult result;
    // Without ports, Setup would take a remainder by zero.
    if (_options.ports.empty()) return result;
    enet_initialize();
    int threads = std::clamp(_options.threads, 1, 16);
    std::vector<std::unique_ptr<Shard>> shards;
    int first = 0;
    for (int t = 0; t < threads; ++t) {
        // 10 rooms on 4 threads give 3, 3, 2, 2, with first at 0, 6, 12, 16. A shard without rooms
        // is ready at once.
        int count = _options.rooms / threads + (t < _options.rooms % threads ? 1 : 0);
        shards.push_back(std::make_unique<Shard>(_options, count, first, _options.rooms * 2));
        first += count * 2;
    }
    std::atomic<int64_t> start{0};
    std::atomic<int> ready{0};
    std::atomic<int> failed{0};
    int64_t setupBegin = NowMicros();
    int64_t setupDeadline = setupBegin + static_cast<int64_t>(_options.setupSeconds * 1e6);
    auto runMicros = static_cast<int64_t>(_options.seconds * 1e6);
    auto drainMicros = static_cast<int64_t>(_options.drainSeconds * 1e6);
    // Sized before the threads start, and each worker writes only its own slot. They are read once
    // the atomic counters show that all workers have finished setting up.
    std::vector<int64_t> readyAt(shards.size(), setupBegin);
    std::vector<int> readyRooms(shards.size(), 0);
    std::vector<std::thread> workers;
    for (size_t s = 0; s < shards.size(); ++s) {
        workers.emplace_back([&, s] {
            if (shards[s]->Setup(setupBegin, setupDeadline, readyAt[s], readyRooms[s]))
                ++ready;
            else
                ++failed;
            // Runs after a failed setup too, so the rooms that did come up are still measured.
            shards[s]->Run(start, runMicros, drainMicros);
        });
    }
    while (ready.load() + failed.load() < threads)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    result.setupComplete = failed.load() == 0;
    for (int n : readyRooms)
        result.roomsReadyAtSetup += n;
    result.setupSeconds =
        static_cast<double>(*std::max_element(readyAt.begin(), readyAt.end()) - setupBegin) / 1e6;
    // The 200 ms give the workers, which look at start about every 500 µs, time to see it before
    // it comes.
    int64_t begin = NowMicros() + 200'000;  // everyone starts together
    start = begin;
    auto at = [](int64_t micros) {
        return std::chrono::steady_clock::time_point(std::chrono::microseconds(micros));
    };
    std::this_thread::sleep_until(at(begin));
    if (onRunStart) onRunStart();
    for (int64_t t = begin; t < begin + runMicros; t += 100'000) {
        // Absolute wake times keep a slow callback from shifting later ticks. The last tick is cut
        // to the end: a 0.25 s run ticks at 0.1, 0.2 and 0.25.
        std::this_thread::sleep_until(at(std::min(t + 100'000, begin + runMicros)));
        if (onRunTick) onRunTick(static_cast<double>(NowMicros() - begin) / 1e6);
    }
    // The workers are still draining here; lostPorts is asked only after they have joined.
    if (onRunEnd) onRunEnd();
    for (auto& w : workers)
        w.join();
    result.runSeconds = static_cast<double>(runMicros) / 1e6;
    std::set<uint16_t> lost = lostPorts ? lostPorts() : std::set<uint16_t>{};
    for (auto& shard : shards)
        shard->Collect(result, lost);
    // Destroys the ENet hosts, which must be gone before the library shuts down.
    shards.clear();
    enet_deinitialize();
    return result;
}

}  // namespace RoomLoad
