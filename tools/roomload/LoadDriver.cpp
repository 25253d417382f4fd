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

int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr size_t PeersPerHost = 250;

// The rooms one thread drives; both clients of a room live in the same shard.
class Shard {
  public:
    Shard(const LoadOptions& options, int roomCount) : _options(options), _roomCount(roomCount) {}
    ~Shard() {
        for (auto* h : _hosts)
            enet_host_destroy(h);
    }

    // Connects and pairs; true when every room of the shard holds its two clients.
    bool Setup(int64_t deadline) {
        ENetAddress address{};
        enet_address_set_host(&address, _options.host.c_str());
        address.port = _options.port;
        int clients = _roomCount * 2;
        for (int i = 0; i < clients; ++i) {
            if (i % PeersPerHost == 0) {
                ENetHost* h = enet_host_create(nullptr, PeersPerHost, Wire::ChannelCount, 0, 0);
                if (!h) return false;
                h->checksum = enet_crc32;
                _hosts.push_back(h);
            }
            Client c;
            c.peer =
                enet_host_connect(_hosts.back(), &address, Wire::ChannelCount, Wire::ConnectMagic);
            if (!c.peer) return false;
            c.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(i));
            c.creator = i % 2 == 0;
            _clients.push_back(c);
        }
        while (NowMicros() < deadline) {
            Poll();
            if (ReadyRooms() == _roomCount) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }

    // Keeps the connections alive until start, sends from start to end, drains until drainEnd.
    void Run(const std::atomic<int64_t>& start, int64_t runMicros, int64_t drainMicros) {
        while (start.load() == 0) {
            Poll();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        int64_t begin = start.load();
        int64_t end = begin + runMicros;
        int64_t period = static_cast<int64_t>(1e6 / _options.messagesPerSecond);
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
                    c.nextSendAt += period;
                }
            }
            for (auto* h : _hosts)
                enet_host_flush(h);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }

    void Collect(LoadResult& result) const {
        result.roomsReady += ReadyRooms();
        for (const auto& c : _clients) {
            result.sent += c.sent;
            result.received += c.received;
            result.outOfOrder += c.outOfOrder;
            if (c.phase == Phase::Gone) ++result.clientsDisconnected;
        }
        result.latency.Merge(_latency);
    }

  private:
    enum class Phase { Connecting, Welcomed, Pairing, InRoom, Gone };
    struct Client {
        ENetPeer* peer = nullptr;
        bool creator = false;
        Phase phase = Phase::Connecting;
        std::string room;
        int64_t offsetMs = 0;  // service ms minus local ms
        uint64_t sent = 0;
        uint64_t received = 0;
        uint64_t outOfOrder = 0;
        int32_t nextSeq = 0;
        int32_t expectedSeq = 0;
        int64_t nextSendAt = 0;
    };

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
        if (enet_peer_send(c.peer, 0, p) != 0) enet_packet_destroy(p);
    }

    void SendProbe(Client& c) {
        int64_t now = NowMicros();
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
            while (enet_host_service(h, &e, 0) > 0) {
                Client& c = _clients[reinterpret_cast<uintptr_t>(e.peer->data)];
                switch (e.type) {
                    case ENET_EVENT_TYPE_CONNECT:
                        Send(c, Wire::Hello{.nickname = "load", .clientTime = 0});
                        break;
                    case ENET_EVENT_TYPE_RECEIVE:
                        Handle(c, {e.packet->data, e.packet->dataLength});
                        enet_packet_destroy(e.packet);
                        break;
                    case ENET_EVENT_TYPE_DISCONNECT:
                        c.phase = Phase::Gone;
                        break;
                    case ENET_EVENT_TYPE_NONE:
                        break;
                }
            }
        }
    }

    void Handle(Client& c, std::span<const uint8_t> packet) {
        std::string error;
        auto message = Wire::Codec::DecodeServer(packet, error);
        if (!message) return;
        size_t index = static_cast<size_t>(&c - _clients.data());
        if (auto* w = std::get_if<Wire::Welcome>(&*message)) {
            c.offsetMs = static_cast<int64_t>(w->serverTime) - NowMicros() / 1000;
            c.phase = Phase::Welcomed;
            if (c.creator) {
                Send(c, Wire::CreateRoom{.requestId = 1});
                c.phase = Phase::Pairing;
            }
            TryJoin(index);
        } else if (auto* j = std::get_if<Wire::JoinedRoom>(&*message)) {
            c.room = j->roomName;
            c.phase = Phase::InRoom;
            if (c.creator) TryJoin(index + 1);
        } else if (auto* r = std::get_if<Wire::RpcMessage>(&*message)) {
            const int32_t* seq = r->args.size() == 2 ? r->args[0].Get<int32_t>() : nullptr;
            const int64_t* sentAt = r->args.size() == 2 ? r->args[1].Get<int64_t>() : nullptr;
            if (!seq || !sentAt) return;
            _latency.Add(NowMicros() - *sentAt);
            ++c.received;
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
        Send(joiner, Wire::JoinRoom{.requestId = 1, .roomName = creator.room});
        joiner.phase = Phase::Pairing;
    }

    const LoadOptions& _options;
    int _roomCount;
    std::vector<ENetHost*> _hosts;
    std::vector<Client> _clients;
    LatencyHistogram _latency;
};

}  // namespace

LoadResult LoadDriver::Run(const std::function<void()>& onRunStart,
                           const std::function<void()>& onRunEnd) {
    LoadResult result;
    enet_initialize();
    int threads = std::clamp(_options.threads, 1, 16);
    std::vector<std::unique_ptr<Shard>> shards;
    for (int t = 0; t < threads; ++t) {
        int count = _options.rooms / threads + (t < _options.rooms % threads ? 1 : 0);
        shards.push_back(std::make_unique<Shard>(_options, count));
    }
    std::atomic<int64_t> start{0};
    std::atomic<int> ready{0};
    std::atomic<int> failed{0};
    int64_t setupDeadline = NowMicros() + static_cast<int64_t>(_options.setupSeconds * 1e6);
    auto runMicros = static_cast<int64_t>(_options.seconds * 1e6);
    auto drainMicros = static_cast<int64_t>(_options.drainSeconds * 1e6);
    std::vector<std::thread> workers;
    for (auto& shard : shards) {
        workers.emplace_back([&, s = shard.get()] {
            if (s->Setup(setupDeadline))
                ++ready;
            else
                ++failed;
            s->Run(start, runMicros, drainMicros);
        });
    }
    while (ready.load() + failed.load() < threads)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    result.setupComplete = failed.load() == 0;
    int64_t begin = NowMicros() + 200'000;  // everyone starts together
    start = begin;
    auto at = [](int64_t micros) {
        return std::chrono::steady_clock::time_point(std::chrono::microseconds(micros));
    };
    std::this_thread::sleep_until(at(begin));
    if (onRunStart) onRunStart();
    std::this_thread::sleep_until(at(begin + runMicros));
    if (onRunEnd) onRunEnd();
    for (auto& w : workers)
        w.join();
    result.runSeconds = static_cast<double>(runMicros) / 1e6;
    for (auto& shard : shards)
        shard->Collect(result);
    shards.clear();
    enet_deinitialize();
    return result;
}

}  // namespace RoomLoad
