// A room match between two client processes through a room server on loopback, behind a
// network that holds every datagram for a latency and a jitter, each phone recording its side; both
// records are then played again in another process, as the web service plays an upload, and must
// end as each phone saw its match end. The two sides mirror each other, and the opponent's messages
// came in late by the network's lag.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "common/replay/RecordCodec.h"
#include "common/replay/ResultCheck.h"
#include "tests/integration/net/ChildProcess.h"

namespace {

using namespace Mirefall::Replay;

// A lagging network between the clients and the room server, on loopback: every datagram in
// either direction is held for the latency plus a jitter before it is passed on. Each client
// address gets its own socket towards the server, so the server sees one peer per client.
class UdpLagProxy {
  public:
    UdpLagProxy(uint16_t serverPort, double latencySeconds, double jitterSeconds)
        : _latency(latencySeconds), _jitter(jitterSeconds) {
        _server.sin_family = AF_INET;
        _server.sin_port = htons(serverPort);
        _server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        _front = Bound();
        sockaddr_in at{};
        socklen_t length = sizeof at;
        getsockname(_front, reinterpret_cast<sockaddr*>(&at), &length);
        _port = ntohs(at.sin_port);
        _thread = std::thread([this] { Run(); });
    }
    ~UdpLagProxy() {
        _stop = true;
        _thread.join();
        close(_front);
        for (auto& [key, back] : _backs)
            close(back.socket);
    }
    uint16_t port() const { return _port; }

  private:
    using Clock = std::chrono::steady_clock;
    struct Held {
        Clock::time_point due;
        int socket;
        sockaddr_in to;
        std::vector<uint8_t> bytes;
    };
    struct Back {
        int socket;
        sockaddr_in client;
    };
    static int Bound() {
        int s = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at);
        return s;
    }
    void Hold(int socket, const sockaddr_in& to, const uint8_t* data, ssize_t n) {
        std::uniform_real_distribution<double> jitter(0.0, _jitter);
        auto delay = std::chrono::duration<double>(_latency + jitter(_random));
        _held.push_back({Clock::now() + std::chrono::duration_cast<Clock::duration>(delay), socket,
                         to, std::vector<uint8_t>(data, data + n)});
    }
    void Run() {
        uint8_t buffer[65536];
        while (!_stop) {
            std::vector<pollfd> fds = {{_front, POLLIN, 0}};
            for (auto& [key, back] : _backs)
                fds.push_back({back.socket, POLLIN, 0});
            poll(fds.data(), fds.size(), 1);
            if (fds[0].revents & POLLIN) {
                sockaddr_in from{};
                socklen_t length = sizeof from;
                ssize_t n = recvfrom(_front, buffer, sizeof buffer, 0,
                                     reinterpret_cast<sockaddr*>(&from), &length);
                const uint64_t key = (uint64_t{from.sin_addr.s_addr} << 16) | from.sin_port;
                if (!_backs.count(key)) _backs[key] = {Bound(), from};
                if (n > 0) Hold(_backs[key].socket, _server, buffer, n);
            }
            for (auto& [key, back] : _backs) {
                ssize_t n = recv(back.socket, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n > 0) Hold(_front, back.client, buffer, n);
            }
            const auto now = Clock::now();
            for (auto it = _held.begin(); it != _held.end();) {
                if (it->due > now) {
                    ++it;
                    continue;
                }
                sendto(it->socket, it->bytes.data(), it->bytes.size(), 0,
                       reinterpret_cast<const sockaddr*>(&it->to), sizeof it->to);
                it = _held.erase(it);
            }
        }
    }

    double _latency, _jitter;
    sockaddr_in _server{};
    int _front = -1;
    uint16_t _port = 0;
    std::map<uint64_t, Back> _backs;
    std::list<Held> _held;
    std::mt19937 _random{7};
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

std::optional<MatchRecord> ReadRecord(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto record = RecordCodec::Decode(bytes, error);
    EXPECT_TRUE(record) << file << ": " << error;
    return record;
}

// The match clock (ms) at a frame, as the record's clock fixes give it.
uint32_t ClockAt(const RoomSide& room, uint32_t frame) {
    const ClockFix* base = nullptr;
    for (const ClockFix& fix : room.clock)
        if (fix.frame <= frame) base = &fix;
    if (!base) return 0;
    return base->serverMs + static_cast<uint32_t>((uint64_t{frame - base->frame} * 1000 + 30) / 60);
}

TEST(RoomRecordsAcrossProcesses, BothSidesReplayAsTheirPhonesPlayedThem) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "mirefall-room-records-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;

    ChildProcess server({MIREFALL_ROOMS_EXE, "--port", "0"});
    ASSERT_TRUE(server.Started());
    std::smatch m;
    std::string ready = server.ReadLine(10.0);
    ASSERT_TRUE(std::regex_search(ready, m, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)")))
        << ready;
    // 40 ms (plus up to 15) each way between a client and the server.
    UdpLagProxy lag(static_cast<uint16_t>(std::stoi(m[1])), 0.04, 0.015);
    const std::string address = "127.0.0.1:" + std::to_string(lag.port());
    auto client = [&](std::vector<std::string> role, const char* name, const char* seed) {
        std::vector<std::string> args = {MIREFALL_CLIENT_EXE, "--headless", "--autoplay",
                                         "--room-server", address};
        args.insert(args.end(), role.begin(), role.end());
        args.insert(args.end(), {"--name", name, "--seed", seed, "--match-seconds", "15", "--wait",
                                 "20", "--record-dir", dir.string()});
        return args;
    };
    ChildProcess creator(client({"--create"}, "ana", "5"));
    ASSERT_TRUE(creator.Started());
    std::string roomLine = creator.ReadLine(20.0);
    ASSERT_TRUE(std::regex_search(roomLine, m, std::regex("\"room\": \"([^\"]+)\""))) << roomLine;
    ChildProcess joiner(client({"--join", m[1]}, "bo", "6"));
    ASSERT_TRUE(joiner.Started());
    const std::string a = creator.ReadLine(90.0), b = joiner.ReadLine(90.0);
    EXPECT_EQ(creator.Wait(), 0) << a;
    EXPECT_EQ(joiner.Wait(), 0) << b;
    server.Stop();
    server.Wait();

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 2u);
    auto ana = ReadRecord(files[0]), bo = ReadRecord(files[1]);
    ASSERT_TRUE(ana && bo);
    for (const MatchRecord* r : {&*ana, &*bo}) {
        ASSERT_TRUE(r->roomMatch && r->room && r->outcome);
        EXPECT_TRUE(r->outcome->endCause == EndCause::HitPoints ||
                    r->outcome->endCause == EndCause::Time);
        EXPECT_LT(RecordCodec::Encode(*r).size(), 8u * 1024);
    }
    // One side's view of the match is the other's turned round.
    EXPECT_TRUE(ResultCheck::RoomMatch(*ana->outcome, *bo->outcome).accepted)
        << ana->outcome->ToJson() << " against " << bo->outcome->ToJson();
    ASSERT_EQ(ana->room->others.size(), 1u);
    EXPECT_EQ(ana->room->others[0].properties, bo->room->local.properties);
    EXPECT_EQ(ana->room->roomName, bo->room->roomName);
    // The opponent's shots came over the network, each one late by its trip.
    int shots = 0, late = 0, lagged = 0;
    for (const RoomInput& in : ana->room->inputs) {
        if (in.method != "OpponentAttackGhostRPC") continue;
        ++shots;
        const auto lagMs =
            static_cast<int32_t>(ClockAt(*ana->room, in.frame) - static_cast<uint32_t>(in.stamp));
        if (lagMs > 0) ++late;
        // Two trips through the lagging network, less what the clocks' estimates take off.
        if (lagMs >= 40) ++lagged;
    }
    EXPECT_GT(shots, 3);
    EXPECT_GT(late, shots / 2);
    EXPECT_GT(lagged, shots / 2);

    // Played again in another process, both end as recorded.
    ChildProcess verify({MIREFALL_VERIFY_EXE, dir.string()});
    ASSERT_TRUE(verify.Started());
    const std::string report = verify.ReadLine(120.0);
    EXPECT_EQ(verify.Wait(), 0) << report;
    EXPECT_NE(report.find("\"same\": 2, \"differing\": 0"), std::string::npos) << report;
    std::filesystem::remove_all(dir);
}

}  // namespace
