/*
 * Runs two ENet room clients against a live service on a thread of its own, over loopback. The
 * tests pair both clients in a room, act on one of them and poll both through Until, since replies
 * and the other side's events come in while Service runs. Handlers collect what arrives, and it is
 * compared once the wait ends. The last tests need no running service: they check how a port is
 * picked and which cause a failed connection reports.
 */
#include "engine/platform/rooms/EnetRoomClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "tests/services/rooms/ServerThread.h"

namespace Engine::Rooms {
namespace {

using RoomsTesting::PollUntil;
using RoomsTesting::ServerThread;

class EnetRoomClientTest : public ::testing::Test {
  protected:
    // server is declared before a and b, so its port is known when they are built, and it is
    // destroyed after them.
    EnetRoomClientTest()
        : server(std::make_unique<ServerThread>()),
          a(EnetEndpoint{.Port = server->port()}),
          b(EnetEndpoint{.Port = server->port()}) {
        a.RpcReceived.Add([this](const RpcCall& c) { rpcsAtA.push_back(c); });
        b.RpcReceived.Add([this](const RpcCall& c) { rpcsAtB.push_back(c); });
    }
    // Polls both clients in one pass, so a wait for one side also keeps the other's connection
    // served.
    bool Until(const std::function<bool()>& done, double seconds = 5.0) {
        return PollUntil(
            [&] {
                a.Service();
                b.Service();
            },
            done, seconds);
    }
    // Returns void because ASSERT macros can leave only a void function; a failed step ends this
    // helper and not the test that called it.
    void PairInRoom() {
        ASSERT_TRUE(
            a.Connect({.NickName = "ana", .PlayerProperties = {{"trophy", Value(int32_t{3})}}}));
        ASSERT_TRUE(b.Connect({.NickName = "bo"}));
        ASSERT_TRUE(Until([&] { return a.IsConnectedAndReady() && b.IsConnectedAndReady(); }));
        ASSERT_TRUE(a.CreateRoom(
            {.CustomRoomProperties = {{"creationTimestamp", Value(a.ServerTimestamp())}}}));
        ASSERT_TRUE(Until([&] { return a.InRoom(); }));
        ASSERT_TRUE(b.JoinRoom(a.CurrentRoom()->Name));
        // b being in the room does not yet mean a has heard of it, so a's player count is awaited
        // too.
        ASSERT_TRUE(Until([&] { return b.InRoom() && a.CurrentRoom()->PlayerCount() == 2; }));
    }

    std::unique_ptr<ServerThread> server;
    EnetRoomClient a;
    EnetRoomClient b;
    std::vector<RpcCall> rpcsAtA, rpcsAtB;
};

TEST_F(EnetRoomClientTest, TwoClientsMeetInARoomAndExchangeMessages) {
    PairInRoom();
    EXPECT_EQ(b.PlayerListOthers().at(0).NickName, "ana");
    EXPECT_EQ(b.PlayerListOthers().at(0).CustomProperties.at("trophy"), Value(int32_t{3}));
    EXPECT_TRUE(b.CurrentRoom()->CustomProperties.contains("creationTimestamp"));

    std::vector<RoomEvent> events;
    a.EventReceived.Add([&](const RoomEvent& e) { events.push_back(e); });
    b.RaiseEvent(0, Value(b.Time()), ReceiverGroup::Others);
    b.SendRpc("PlayersManager", "EndGameOnPlayerBehaviour", {}, ReceiverGroup::All);
    // No polling has happened since the call: the sender's own copy of an All message runs inside
    // SendRpc.
    EXPECT_EQ(rpcsAtB.size(), 1u);
    ASSERT_TRUE(Until([&] { return !events.empty() && rpcsAtA.size() == 1; }));
    EXPECT_EQ(events[0].Sender, b.LocalPlayer().ActorNumber);
    EXPECT_EQ(rpcsAtA[0].Timestamp, rpcsAtB[0].Timestamp);
    EXPECT_EQ(rpcsAtA[0].Sender, b.LocalPlayer().ActorNumber);
    // On loopback both clocks agree closely (the bound leaves room for a busy machine).
    EXPECT_LE(std::abs(a.ServerTimestamp() - b.ServerTimestamp()), 20);
}

TEST_F(EnetRoomClientTest, TheOtherLeavingIsNoticed) {
    PairInRoom();
    int leaves = 0;
    a.PlayerLeftRoom.Add([&](const Player&) { ++leaves; });
    b.LeaveRoom();
    bool left = false;
    // Adding this after LeaveRoom works as long as LeftRoom is raised by polling and not inside
    // the call.
    b.LeftRoom.Add([&] { left = true; });
    ASSERT_TRUE(Until([&] { return left && leaves == 1; }));
    EXPECT_TRUE(b.IsConnectedAndReady());
    b.Disconnect();
    ASSERT_TRUE(Until([&] { return b.State() == ClientState::Disconnected; }));
    EXPECT_EQ(b.LastDisconnectCause(), DisconnectCause::DisconnectByClientLogic);
}

TEST_F(EnetRoomClientTest, AServerShutdownDisconnectsByServerLogic) {
    PairInRoom();
    server->Stop();
    ASSERT_TRUE(Until([&] {
        return a.State() == ClientState::Disconnected && b.State() == ClientState::Disconnected;
    }));
    EXPECT_EQ(a.LastDisconnectCause(), DisconnectCause::DisconnectByServerLogic);
}

TEST(EnetRoomClientConnectTest, PicksAmongItsPortsAndOnlyThose) {
    EnetEndpoint single{.Port = 7001};
    EXPECT_EQ(single.PickPort(), 7001);
    EnetEndpoint several{.Port = 7001, .MorePorts = {7002, 7003}};
    // If the picks are even, 300 draws miss a given port with a chance of (2/3)^300, about 1e-53,
    // so the exact set can be demanded.
    std::set<uint16_t> seen;
    for (int i = 0; i < 300; ++i)
        seen.insert(several.PickPort());
    EXPECT_EQ(seen, (std::set<uint16_t>{7001, 7002, 7003}));
}

TEST(EnetRoomClientConnectTest, NoServerMeansExceptionOnConnect) {
    uint16_t port;
    {
        ServerThread probe;  // a port that was free a moment ago and is closed now
        port = probe.port();
    }
    EnetRoomClient client(
        EnetEndpoint{.Port = port, .TimeoutMinimumMs = 200, .TimeoutMaximumMs = 400});
    DisconnectCause cause = DisconnectCause::None;
    client.Disconnected.Add([&](DisconnectCause c) { cause = c; });
    client.Connect({.NickName = "x"});
    ASSERT_TRUE(
        PollUntil([&] { client.Service(); }, [&] { return cause != DisconnectCause::None; }, 10.0));
    EXPECT_EQ(cause, DisconnectCause::ExceptionOnConnect);

    // A name with a space cannot resolve, and one Service call without any wait must be enough to
    // report it.
    EnetRoomClient bad(EnetEndpoint{.Host = "no such host.invalid"});
    cause = DisconnectCause::None;
    bad.Disconnected.Add([&](DisconnectCause c) { cause = c; });
    bad.Connect({.NickName = "x"});
    bad.Service();
    EXPECT_EQ(cause, DisconnectCause::ServerAddressInvalid);
}

}  // namespace
}  // namespace Engine::Rooms
