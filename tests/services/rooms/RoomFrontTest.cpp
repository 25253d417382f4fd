#include "services/rooms/RoomFront.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/platform/rooms/EnetRoomClient.h"
#include "services/rooms/EnetRoomServer.h"
#include "services/rooms/FrontLink.h"
#include "tests/services/rooms/ServerThread.h"

namespace Services::Rooms {
namespace {

using Engine::Rooms::ClientState;
using Engine::Rooms::DisconnectCause;
using Engine::Rooms::EnetEndpoint;
using Engine::Rooms::EnetRoomClient;
using Engine::Rooms::ReceiverGroup;
using Engine::Rooms::RpcCall;
using RoomsTesting::PollUntil;

// A front and its room servers on loopback, all served by one thread; a server can be made
// to fall silent, as a killed process would, without telling anyone.
class Cluster {
  public:
    // Server i proves serverSecrets[i], if given; the front asks for frontSecret, if any.
    explicit Cluster(size_t servers, const std::string& frontSecret = "",
                     const std::vector<std::string>& serverSecrets = {},
                     size_t clientsPerAddress = 16, size_t frontHosts = 1,
                     size_t frontPeers = 4000) {
        RoomFrontOptions frontOptions;
        frontOptions.port = 0;
        frontOptions.hosts = frontHosts;
        frontOptions.maxPeers = frontPeers;
        frontOptions.maxServers = servers + 4;  // refused ones retry
        frontOptions.maxPeersPerAddress = clientsPerAddress;
        frontOptions.staleAfterMs = 600;
        frontOptions.secret = frontSecret;
        _front = std::make_unique<RoomFront>(frontOptions);
        std::string error;
        if (!_front->Start(error)) throw std::runtime_error(error);
        for (size_t i = 0; i < servers; ++i) {
            EnetRoomServerOptions options;
            options.port = 0;
            auto server = std::make_unique<EnetRoomServer>(options);
            if (!server->Start(error)) throw std::runtime_error(error);
            FrontLinkOptions link{.frontPort = _front->port(), .reportIntervalMs = 100};
            link.retryIntervalMs = 100;
            if (i < serverSecrets.size()) link.secret = serverSecrets[i];
            if (!server->JoinFront(link, error)) throw std::runtime_error(error);
            _servers.push_back(std::move(server));
            _silent.push_back(false);
        }
        _thread = std::thread([this] { Loop(); });
    }
    ~Cluster() {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _thread.join();
    }
    uint16_t frontPort() const { return _front->port(); }
    const std::vector<uint16_t>& frontPorts() const { return _front->ports(); }

    // Runs fn on the service thread between two passes.
    void Do(const std::function<void()>& fn) {
        std::unique_lock lock(_mutex);
        _task = fn;
        _done.wait(lock, [&] { return !_task; });
    }
    std::string TagOf(size_t server) {
        std::string tag;
        Do([&] {
            if (_servers[server]->front() && _servers[server]->front()->registered())
                tag = _servers[server]->front()->tag();
        });
        return tag;
    }
    // Waits until every server holds a tag from the front.
    bool AllRegistered() {
        return PollUntil([] {},
                         [&] {
                             for (size_t i = 0; i < _servers.size(); ++i)
                                 if (TagOf(i).empty()) return false;
                             return true;
                         });
    }
    RoomFrontStats FrontStats() {
        RoomFrontStats stats;
        Do([&] { stats = _front->stats(); });
        return stats;
    }
    size_t ServersAtFront() {
        size_t count = 0;
        Do([&] { count = _front->directory().ServerCount(); });
        return count;
    }
    std::vector<size_t> FrontClientsPerHost() {
        std::vector<size_t> counts;
        Do([&] { counts = _front->clientsPerHost(); });
        return counts;
    }
    void Silence(size_t server) {
        Do([&] { _silent[server] = true; });
    }

  private:
    void Loop() {
        for (;;) {
            {
                std::lock_guard lock(_mutex);
                if (_stop) return;
                if (_task) {
                    _task();
                    _task = nullptr;
                    _done.notify_all();
                }
            }
            _front->Service(0);
            for (size_t i = 0; i < _servers.size(); ++i)
                if (!_silent[i]) _servers[i]->Service(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::unique_ptr<RoomFront> _front;
    std::vector<std::unique_ptr<EnetRoomServer>> _servers;
    std::vector<bool> _silent;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _done;
    std::function<void()> _task;
    bool _stop = false;
};

// Two players of one room, both meeting the front first.
struct Pair {
    explicit Pair(uint16_t frontPort) : Pair(Endpoint(frontPort), Endpoint(frontPort)) {}
    Pair(const EnetEndpoint& creatorAt, const EnetEndpoint& joinerAt)
        : creator(creatorAt), joiner(joinerAt) {
        joiner.RpcReceived.Add([this](const RpcCall&) { ++rpcsAtJoiner; });
    }
    static EnetEndpoint Endpoint(uint16_t port) {
        return EnetEndpoint{.Port = port, .TimeoutMinimumMs = 300, .TimeoutMaximumMs = 800};
    }
    void Poll() {
        creator.Service();
        joiner.Service();
    }
    std::string Room() const { return creator.CurrentRoom() ? creator.CurrentRoom()->Name : ""; }

    EnetRoomClient creator;
    EnetRoomClient joiner;
    int rpcsAtJoiner = 0;
};

bool PollAll(std::vector<std::unique_ptr<Pair>>& pairs, const std::function<bool()>& done,
             double seconds = 5.0) {
    return PollUntil(
        [&] {
            for (auto& p : pairs)
                p->Poll();
        },
        done, seconds);
}

// Creates the rooms through the front, one after the other, then has the joiners follow.
void SetUpRooms(Cluster& cluster, std::vector<std::unique_ptr<Pair>>& pairs, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        pairs.push_back(std::make_unique<Pair>(cluster.frontPort()));
        Pair& p = *pairs.back();
        ASSERT_TRUE(p.creator.Connect({.NickName = "c" + std::to_string(i)}));
        ASSERT_TRUE(p.joiner.Connect({.NickName = "j" + std::to_string(i)}));
        ASSERT_TRUE(PollAll(pairs, [&] {
            return p.creator.IsConnectedAndReady() && p.joiner.IsConnectedAndReady();
        }));
        // The name is set at the front and must reach the room server with the client.
        ASSERT_TRUE(p.creator.SetNickName("creator" + std::to_string(i)));
        ASSERT_TRUE(p.creator.CreateRoom({}));
        ASSERT_TRUE(PollAll(pairs, [&] { return p.creator.InRoom(); }));
        ASSERT_TRUE(p.joiner.JoinRoom(p.Room()));
        ASSERT_TRUE(PollAll(pairs, [&] {
            return p.joiner.InRoom() && p.creator.CurrentRoom()->PlayerCount() == 2;
        }));
        EXPECT_EQ(p.joiner.PlayerListOthers().at(0).NickName, "creator" + std::to_string(i));
    }
}

TEST(RoomFrontTest, SendsNewRoomsAcrossTheServersAndJoinersToTheirRoomsServer) {
    Cluster cluster(2);
    ASSERT_TRUE(cluster.AllRegistered());
    std::vector<std::unique_ptr<Pair>> pairs;
    SetUpRooms(cluster, pairs, 4);
    if (HasFatalFailure()) return;
    size_t onFirst = 0;
    for (auto& p : pairs)
        onFirst += p->Room().rfind(cluster.TagOf(0), 0) == 0;
    EXPECT_EQ(onFirst, 2u) << "four new rooms spread over two equal servers";
    for (auto& p : pairs)
        p->creator.SendRpc("LoadProbe", "Relay", {}, ReceiverGroup::Others);
    EXPECT_TRUE(PollAll(pairs, [&] {
        for (auto& p : pairs)
            if (p->rpcsAtJoiner != 1) return false;
        return true;
    }));
}

TEST(RoomFrontTest, AServerThatDiesEndsItsMatchesAndNewRoomsAvoidIt) {
    Cluster cluster(2);
    ASSERT_TRUE(cluster.AllRegistered());
    std::vector<std::unique_ptr<Pair>> pairs;
    SetUpRooms(cluster, pairs, 2);
    if (HasFatalFailure()) return;
    std::string deadTag = cluster.TagOf(1);
    Pair& dying = pairs[0]->Room().rfind(deadTag, 0) == 0 ? *pairs[0] : *pairs[1];
    Pair& living = &dying == pairs[0].get() ? *pairs[1] : *pairs[0];
    std::string deadRoom = dying.Room();
    cluster.Silence(1);

    // The dead server's players leave by the disconnection road; the others play on.
    std::vector<DisconnectCause> causes;
    dying.creator.Disconnected.Add([&](DisconnectCause c) { causes.push_back(c); });
    dying.joiner.Disconnected.Add([&](DisconnectCause c) { causes.push_back(c); });
    ASSERT_TRUE(PollAll(pairs, [&] { return causes.size() == 2; }));
    EXPECT_EQ(causes[0], DisconnectCause::ClientTimeout);
    EXPECT_EQ(causes[1], DisconnectCause::ClientTimeout);
    living.creator.SendRpc("LoadProbe", "Relay", {}, ReceiverGroup::Others);
    EXPECT_TRUE(PollAll(pairs, [&] { return living.rpcsAtJoiner == 1; }));

    // New rooms go to the living server; the dead one's room is no longer found.
    std::vector<std::unique_ptr<Pair>> later;
    SetUpRooms(cluster, later, 2);
    if (HasFatalFailure()) return;
    for (auto& p : later)
        EXPECT_EQ(p->Room().rfind(cluster.TagOf(0), 0), 0u) << p->Room();
    EnetRoomClient lost(Pair::Endpoint(cluster.frontPort()));
    bool failed = false;
    lost.JoinRoomFailed.Add([&](Engine::Rooms::ErrorCode, const std::string&) { failed = true; });
    ASSERT_TRUE(lost.Connect({.NickName = "late"}));
    ASSERT_TRUE(PollUntil([&] { lost.Service(); }, [&] { return lost.IsConnectedAndReady(); }));
    ASSERT_TRUE(lost.JoinRoom(deadRoom));
    EXPECT_TRUE(PollUntil([&] { lost.Service(); }, [&] { return failed; }));
    EXPECT_EQ(lost.State(), ClientState::ConnectedToMaster);
}

TEST(RoomFrontTest, ServersFromTheClientsAddressTakeNoneOfTheirSlots) {
    // Two servers and two clients, all from loopback, with two clients allowed per address.
    Cluster cluster(2, "", {}, 2);
    ASSERT_TRUE(cluster.AllRegistered());
    std::vector<std::unique_ptr<Pair>> pairs;
    SetUpRooms(cluster, pairs, 1);
    if (HasFatalFailure()) return;
    EXPECT_EQ(cluster.FrontStats().refused, 0u);
}

TEST(RoomFrontTest, OnlyAServerProvingTheSharedSecretRegisters) {
    const std::string secret = "correct horse battery staple";
    Cluster cluster(3, secret, {secret, "a different secret, wrong", ""});
    // Each refused server tries again, so two refusals come quickly and keep coming.
    ASSERT_TRUE(PollUntil(
        [] {},
        [&] { return !cluster.TagOf(0).empty() && cluster.FrontStats().refusedServers >= 4; }));
    EXPECT_EQ(cluster.ServersAtFront(), 1u);
    EXPECT_TRUE(cluster.TagOf(1).empty()) << "wrong secret";
    EXPECT_TRUE(cluster.TagOf(2).empty()) << "no secret";

    // Clients still reach the one that proved it.
    std::vector<std::unique_ptr<Pair>> pairs;
    SetUpRooms(cluster, pairs, 1);
    if (HasFatalFailure()) return;
    EXPECT_EQ(pairs[0]->Room().rfind(cluster.TagOf(0), 0), 0u);
}

TEST(RoomFrontTest, HoldsMoreClientsAtOnceThanOneOfItsPortsHasSlots) {
    // Eight clients on two ports: four each, plus room for six servers and the refusal slack,
    // 26 slots a port; 28 clients at once fit only on both.
    constexpr size_t PairCount = 14;
    Cluster cluster(2, "", {}, 64, 2, 8);
    ASSERT_TRUE(cluster.AllRegistered());
    ASSERT_EQ(cluster.frontPorts().size(), 2u);
    uint16_t first = cluster.frontPorts()[0], second = cluster.frontPorts()[1];
    EXPECT_NE(first, second);
    std::vector<std::unique_ptr<Pair>> pairs;
    for (size_t i = 0; i < PairCount; ++i) {
        pairs.push_back(std::make_unique<Pair>(Pair::Endpoint(first), Pair::Endpoint(second)));
        ASSERT_TRUE(pairs.back()->creator.Connect({.NickName = "c" + std::to_string(i)}));
        ASSERT_TRUE(pairs.back()->joiner.Connect({.NickName = "j" + std::to_string(i)}));
    }
    ASSERT_TRUE(PollAll(pairs, [&] {
        for (auto& p : pairs)
            if (!p->creator.IsConnectedAndReady() || !p->joiner.IsConnectedAndReady()) return false;
        return true;
    }));
    EXPECT_EQ(cluster.FrontClientsPerHost(), (std::vector<size_t>{PairCount, PairCount}));

    for (auto& p : pairs)
        ASSERT_TRUE(p->creator.CreateRoom({}));
    ASSERT_TRUE(PollAll(pairs, [&] {
        for (auto& p : pairs)
            if (!p->creator.InRoom()) return false;
        return true;
    }));
    for (auto& p : pairs)
        ASSERT_TRUE(p->joiner.JoinRoom(p->Room()));
    ASSERT_TRUE(PollAll(pairs, [&] {
        for (auto& p : pairs)
            if (!p->joiner.InRoom() || p->creator.CurrentRoom()->PlayerCount() != 2) return false;
        return true;
    }));
    size_t onFirst = 0;
    for (auto& p : pairs)
        onFirst += p->Room().rfind(cluster.TagOf(0), 0) == 0;
    EXPECT_GT(onFirst, 0u);
    EXPECT_LT(onFirst, PairCount) << "the rooms spread over both servers";
    // Every client has moved on to its room server.
    EXPECT_TRUE(PollUntil([] {},
                          [&] {
                              return cluster.FrontClientsPerHost() == std::vector<size_t>{0, 0};
                          }));
}

TEST(RoomFrontTest, AClientGivenSeveralPortsReachesARoomFromAnyOfThem) {
    Cluster cluster(1, "", {}, 16, 3, 12);
    ASSERT_TRUE(cluster.AllRegistered());
    const auto& ports = cluster.frontPorts();
    ASSERT_EQ(ports.size(), 3u);
    EnetEndpoint endpoint = Pair::Endpoint(ports[0]);
    endpoint.MorePorts = {ports[1], ports[2]};
    std::vector<std::unique_ptr<Pair>> pairs;
    pairs.push_back(std::make_unique<Pair>(endpoint, endpoint));
    Pair& p = *pairs.back();
    ASSERT_TRUE(p.creator.Connect({.NickName = "creator"}));
    ASSERT_TRUE(p.joiner.Connect({.NickName = "joiner"}));
    ASSERT_TRUE(PollAll(
        pairs, [&] { return p.creator.IsConnectedAndReady() && p.joiner.IsConnectedAndReady(); }));
    ASSERT_TRUE(p.creator.CreateRoom({}));
    ASSERT_TRUE(PollAll(pairs, [&] { return p.creator.InRoom(); }));
    ASSERT_TRUE(p.joiner.JoinRoom(p.Room()));
    EXPECT_TRUE(PollAll(
        pairs, [&] { return p.joiner.InRoom() && p.creator.CurrentRoom()->PlayerCount() == 2; }));
}

}  // namespace
}  // namespace Services::Rooms
