/*
 * Exercises the room client against an in-process service on a virtual clock, so waits cost
 * simulated time. A call on one client goes to the service, and the other client's handlers see
 * the result when it is polled: Step moves the clock and polls both, RunUntil repeats Step until a
 * condition holds. Tests on LoopbackFixture use default network conditions; those on
 * BadNetworkTest add latency, jitter, loss and a clock about to wrap. The final test bypasses the
 * clients and hands broken packets straight to the service.
 */
#include "engine/platform/rooms/LoopbackRoomClient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "common/protocol/Codec.h"
#include "common/protocol/ServerTime.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine::Rooms {
namespace {

namespace Wire = Services::Rooms;

// Two phones and a service on one virtual clock. Each step advances the clock one frame and
// polls both clients, as two frame loops would.
class LoopbackFixture : public ::testing::Test {
  protected:
    // clock must stay declared ahead of service and the clients, which receive it in this
    // initializer list. The default start of 1,000,000 ms is far below the 32-bit wrap at
    // 4,294,967,296 ms, so tests that do not ask for the wrap do not meet it.
    explicit LoopbackFixture(NetworkConditions conditions = {}, uint32_t clockStartMs = 1'000'000)
        : service(clock, conditions, 7, clockStartMs), a(service, clock), b(service, clock) {
        a.RpcReceived.Add([this](const RpcCall& c) { rpcsAtA.push_back(c); });
        b.RpcReceived.Add([this](const RpcCall& c) { rpcsAtB.push_back(c); });
    }

    void Step(double seconds = 1.0 / 60.0) {
        clock.Advance(seconds);
        a.Service();
        b.Service();
    }
    // maxSeconds is simulated time: 10 s is about 600 steps. done is tested before each step, so a
    // condition that already holds costs no time, and once more after the last. A condition that
    // stays false turns the call into a plain wait, which the clock tests below use.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds = 10.0) {
        for (double t = 0; t < maxSeconds; t += 1.0 / 60.0) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    void ConnectBoth() {
        ASSERT_TRUE(
            a.Connect({.NickName = "ana", .PlayerProperties = {{"trophy", Value(int32_t{30})}}}));
        ASSERT_TRUE(
            b.Connect({.NickName = "bo", .PlayerProperties = {{"characterType", Value("Teddy")}}}));
        ASSERT_TRUE(RunUntil([&] { return a.IsConnectedAndReady() && b.IsConnectedAndReady(); }));
    }
    void PairInRoom() {
        ConnectBoth();
        std::string created;
        int token = a.CreatedRoom.Add([&](const std::string& name) { created = name; });
        ASSERT_TRUE(a.CreateRoom(
            {.CustomRoomProperties = {{"creationTimestamp", Value(a.ServerTimestamp())}}}));
        ASSERT_TRUE(RunUntil([&] { return a.InRoom(); }));
        // The handler refers to the local string created, so it must be removed before this
        // function returns; a later room creation would otherwise write to a dead object.
        a.CreatedRoom.Remove(token);
        EXPECT_EQ(created, a.CurrentRoom()->Name);
        ASSERT_TRUE(b.JoinRoom(created));
        ASSERT_TRUE(RunUntil([&] { return b.InRoom() && a.CurrentRoom()->PlayerCount() == 2; }));
    }

    VirtualClock clock{0};
    LoopbackRoomService service;
    LoopbackRoomClient a;
    LoopbackRoomClient b;
    std::vector<RpcCall> rpcsAtA, rpcsAtB;
};

TEST_F(LoopbackFixture, CreatesAndJoinsARoomByNameWithPropertiesAndNicknames) {
    PairInRoom();
    const RoomInfo& room = *b.CurrentRoom();
    // PairInRoom asks for neither a size nor visibility, so these are the defaults of a new room:
    // two players, hidden.
    EXPECT_EQ(room.MaxPlayers, 2);
    EXPECT_FALSE(room.IsVisible);
    ASSERT_TRUE(room.CustomProperties.contains("creationTimestamp"));
    auto others = b.PlayerListOthers();
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0].NickName, "ana");
    EXPECT_EQ(others[0].CustomProperties.at("trophy"), Value(int32_t{30}));
    EXPECT_EQ(a.PlayerListOthers().at(0).CustomProperties.at("characterType"), Value("Teddy"));
    EXPECT_NE(a.LocalPlayer().ActorNumber, b.LocalPlayer().ActorNumber);
}

TEST_F(LoopbackFixture, TheSendersCopyOfAnAllMessageRunsAtOnceWithTheReceiversStamp) {
    PairInRoom();
    ASSERT_TRUE(a.SendRpc("GhostSpawner", "GhostSendOverBehaviour", {Value(uint8_t{2})},
                          ReceiverGroup::All));
    ASSERT_EQ(rpcsAtA.size(), 1u);  // before any polling
    EXPECT_EQ(rpcsAtA[0].Sender, a.LocalPlayer().ActorNumber);
    ASSERT_TRUE(RunUntil([&] { return rpcsAtB.size() == 1; }));
    EXPECT_EQ(rpcsAtB[0].Timestamp, rpcsAtA[0].Timestamp);
    EXPECT_EQ(rpcsAtB[0].Sender, a.LocalPlayer().ActorNumber);
    EXPECT_EQ(rpcsAtB[0].Method, "GhostSendOverBehaviour");
    EXPECT_EQ(rpcsAtB[0].Args.at(0), Value(uint8_t{2}));
    EXPECT_EQ(rpcsAtA.size(), 1u);  // the service does not echo it back

    ASSERT_TRUE(a.SendRpc("PlayersManager", "UpdateOpponentHp", {Value(int16_t{4})},
                          ReceiverGroup::Others));
    EXPECT_EQ(rpcsAtA.size(), 1u);
    ASSERT_TRUE(RunUntil([&] { return rpcsAtB.size() == 2; }));
}

TEST_F(LoopbackFixture, CallbacksRunOnlyWhenPolled) {
    PairInRoom();
    a.SendRpc("A", "B", {}, ReceiverGroup::Others);
    clock.Advance(1.0);
    // Time passes and the service runs, but b is not polled, so its handler must stay quiet; the
    // single Service call below then delivers the message.
    service.Pump();
    EXPECT_TRUE(rpcsAtB.empty());
    b.Service();
    EXPECT_EQ(rpcsAtB.size(), 1u);
}

TEST_F(LoopbackFixture, RaisedEventsArriveWithTheirSender) {
    PairInRoom();
    std::vector<RoomEvent> events;
    b.EventReceived.Add([&](const RoomEvent& e) { events.push_back(e); });
    ASSERT_TRUE(a.RaiseEvent(0, Value(a.Time()), ReceiverGroup::Others));
    ASSERT_TRUE(RunUntil([&] { return !events.empty(); }));
    EXPECT_EQ(events[0].Code, 0);
    EXPECT_EQ(events[0].Sender, a.LocalPlayer().ActorNumber);
    EXPECT_EQ(events[0].Payload.type(), Value::Type::Double);
}

TEST_F(LoopbackFixture, PropertyChangesReachTheOtherPlayer) {
    PairInRoom();
    Properties seen;
    b.PlayerPropertiesUpdated.Add(
        [&](const Player&, const Properties& changed) { seen = changed; });
    // An empty Value removes a key instead of storing it. trophy, set to 30 on connecting, must
    // vanish on both sides, at once for a and after polling for b, while weaponLevel appears with
    // 3.
    ASSERT_TRUE(
        a.SetLocalPlayerProperties({{"weaponLevel", Value(int32_t{3})}, {"trophy", Value()}}));
    EXPECT_EQ(a.LocalPlayer().CustomProperties.count("trophy"), 0u);
    ASSERT_TRUE(RunUntil([&] { return !seen.empty(); }));
    auto other = b.PlayerListOthers().at(0);
    EXPECT_EQ(other.CustomProperties.at("weaponLevel"), Value(int32_t{3}));
    EXPECT_FALSE(other.CustomProperties.contains("trophy"));
}

TEST_F(LoopbackFixture, JoiningAMissingOrFullRoomFails) {
    PairInRoom();
    // Step polls just a and b, so each wait below has to call c.Service itself.
    LoopbackRoomClient c(service, clock);
    ErrorCode code{};
    int failures = 0;
    c.JoinRoomFailed.Add([&](ErrorCode e, const std::string&) {
        code = e;
        ++failures;
    });
    c.Connect({.NickName = "cy"});
    ASSERT_TRUE(RunUntil([&] {
        c.Service();
        return c.IsConnectedAndReady();
    }));
    c.JoinRoom("doesnotexist");
    ASSERT_TRUE(RunUntil([&] {
        c.Service();
        return failures == 1;
    }));
    EXPECT_EQ(code, ErrorCode::RoomNotFound);
    // A failed join leaves the connection usable, so the next attempt needs no new Connect.
    EXPECT_TRUE(c.IsConnectedAndReady());
    c.JoinRoom(a.CurrentRoom()->Name);
    ASSERT_TRUE(RunUntil([&] {
        c.Service();
        return failures == 2;
    }));
    EXPECT_EQ(code, ErrorCode::RoomFull);
}

TEST_F(LoopbackFixture, LeavingNotifiesTheOtherAndDisconnectingLeavesFirst) {
    PairInRoom();
    std::vector<std::string> order;
    std::vector<int> leftActors;
    a.PlayerLeftRoom.Add([&](const Player& p) { leftActors.push_back(p.ActorNumber); });
    b.LeftRoom.Add([&] { order.push_back("left"); });
    b.Disconnected.Add([&](DisconnectCause c) { order.push_back(DisconnectCauseName(c)); });
    int bActor = b.LocalPlayer().ActorNumber;
    b.Disconnect();
    ASSERT_TRUE(
        RunUntil([&] { return !leftActors.empty() && b.State() == ClientState::Disconnected; }));
    EXPECT_EQ(leftActors[0], bActor);
    // Handlers may rely on LeftRoom coming before Disconnected, even though LeaveRoom was not
    // called.
    EXPECT_EQ(order, (std::vector<std::string>{"left", "DisconnectByClientLogic"}));
    EXPECT_EQ(a.CurrentRoom()->PlayerCount(), 1);
    // Alone, an All message still runs locally and Others reaches nobody.
    a.SendRpc("InGameTimer", "EndGameOnTimerEnd", {}, ReceiverGroup::All);
    EXPECT_EQ(rpcsAtA.size(), 1u);
}

TEST_F(LoopbackFixture, ALostConnectionEndsWithClientTimeoutAndTheOtherSeesALeave) {
    PairInRoom();
    DisconnectCause cause = DisconnectCause::None;
    b.Disconnected.Add([&](DisconnectCause c) { cause = c; });
    int leaves = 0;
    a.PlayerLeftRoom.Add([&](const Player&) { ++leaves; });
    service.CutConnection(b.peerId(), 3.0, 4.0);
    ASSERT_TRUE(RunUntil([&] { return cause != DisconnectCause::None; }));
    EXPECT_EQ(cause, DisconnectCause::ClientTimeout);
    EXPECT_EQ(b.LastDisconnectCause(), DisconnectCause::ClientTimeout);
    ASSERT_TRUE(RunUntil([&] { return leaves == 1; }));
}

TEST_F(LoopbackFixture, RefusesOperationsOutOfState) {
    LogCapture log;
    EXPECT_FALSE(a.CreateRoom({}));
    EXPECT_FALSE(a.SendRpc("A", "B", {}, ReceiverGroup::All));
    // A refused All message must not run its local copy either, or the sender would act on
    // something nobody else got.
    EXPECT_TRUE(rpcsAtA.empty());
    ConnectBoth();
    EXPECT_FALSE(a.RaiseEvent(0, Value(), ReceiverGroup::Others));
    EXPECT_FALSE(a.LeaveRoom());
    EXPECT_FALSE(a.Connect({.NickName = "again"}));
    EXPECT_TRUE(log.Contains("RoomClient: RaiseEvent refused: not in a room"));
    // What the service would refuse is never sent.
    EXPECT_FALSE(a.SetNickName(std::string(100, 'x')));
}

TEST_F(LoopbackFixture, PollsFromTheFrameLoop) {
    // The runtime has a clock of its own; the service and a run on the fixture's, which the loop
    // moves by 0.1 s a frame. Ten frames give the connection one simulated second.
    Runtime runtime(std::make_unique<VirtualClock>(0));
    a.AttachTo(runtime);
    a.Connect({.NickName = "ana"});
    bool connected = false;
    a.ConnectedToMaster.Add([&] { connected = true; });
    for (int i = 0; i < 10 && !connected; ++i) {
        clock.Advance(0.1);
        runtime.RunFrame();
    }
    EXPECT_TRUE(connected);
    // runtime is local and dies before the fixture's a, so a must let go of it here.
    a.DetachFromRuntime();
}

// ---- under a bad network ----------------------------------------------------------------

class BadNetworkTest : public LoopbackFixture {
  protected:
    BadNetworkTest()
        : LoopbackFixture(
              NetworkConditions{.LatencySeconds = 0.08, .JitterSeconds = 0.03, .LossRate = 0.1},
              0xFFFFFFFFu - 20'000) {}  // the service clock wraps 20 s in
};

TEST_F(BadNetworkTest, ReliableMessagesArriveOnceInOrderDespiteLossAndJitter) {
    PairInRoom();
    // One message a frame. With a loss rate of 0.1 about 20 in 200 packets would go missing if
    // nothing were sent again, so delivery rests on resending and the wait below is allowed 30 s.
    for (int i = 0; i < 200; ++i) {
        a.SendRpc("PlayerBehaviour", "OpponentAttackGhostRPC", {Value(int32_t{i})},
                  ReceiverGroup::Others);
        Step();
    }
    ASSERT_TRUE(RunUntil([&] { return rpcsAtB.size() == 200; }, 30.0));
    // The argument equals the index, so one comparison per slot rules out gaps, repeats and swaps.
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(rpcsAtB[i].Args[0], Value(int32_t{i}));
}

TEST_F(BadNetworkTest, BothClocksAgreeWithTheServiceAcrossTheWrap) {
    PairInRoom();
    for (int second = 0; second < 40; ++second) {
        RunUntil([] { return false; }, 1.0);
        int32_t service_ms = Wire::ServerTime::ToStamp(service.NowMs());
        // The estimate is off by at most the jitter's asymmetry on the best sample.
        EXPECT_LE(std::abs(Wire::ServerTime::Difference(static_cast<uint32_t>(a.ServerTimestamp()),
                                                        static_cast<uint32_t>(service_ms))),
                  35)
            << "at second " << second;
        // Plain subtraction works across this wrap because the signed stamps run through -1 to 0:
        // 5 - (-3) is 8 ms. It would break where they jump from the largest to the smallest int,
        // which this test does not reach.
        EXPECT_LE(std::abs(a.ServerTimestamp() - b.ServerTimestamp()), 60);
    }
    // About 40 s of waiting less the 20 s before the wrap leaves 20, plus the time spent pairing.
    // Without the wrap it would be more than 4 million seconds.
    EXPECT_LT(a.Time(), 25.0);  // wrapped: network time starts again from zero
}

TEST_F(BadNetworkTest, LagFromAStampIsAboutTheOneWayDelay) {
    PairInRoom();
    RunUntil([] { return false; }, 3.0);
    std::vector<double> lags;
    b.RpcReceived.Add([&](const RpcCall& c) {
        // Lag is b's clock at arrival minus the sender's stamp, taken across the wrap and turned
        // from ms into seconds: 1095 - 1000 gives 0.095.
        lags.push_back(Wire::ServerTime::Difference(static_cast<uint32_t>(b.ServerTimestamp()),
                                                    static_cast<uint32_t>(c.Timestamp)) /
                       1000.0);
    });
    for (int i = 0; i < 20; ++i) {
        a.SendRpc("A", "B", {}, ReceiverGroup::Others);
        RunUntil([] { return false; }, 0.5);
    }
    ASSERT_TRUE(RunUntil([&] { return lags.size() == 20; }));
    for (double lag : lags) {
        EXPECT_GE(lag, 0.0);
        // The limit sums to 2.16 s. 0.08 and 0.03 repeat the fixture's latency and jitter, so they
        // must change together; a lost message needs longer than that, as it has to be sent again.
        EXPECT_LE(lag, 0.08 + 0.03 + 10 * 0.2 + 0.05);
    }
}

}  // namespace
}  // namespace Engine::Rooms

namespace Engine::Rooms {
namespace {

TEST_F(LoopbackFixture, AClientTheServiceDropsForBadPacketsLearnsWhy) {
    PairInRoom();
    LogCapture log;
    DisconnectCause cause = DisconnectCause::None;
    b.Disconnected.Add([&](DisconnectCause c) { cause = c; });
    int leaves = 0;
    a.PlayerLeftRoom.Add([&](const Player&) { ++leaves; });
    // Garbage as if it came from b's connection.
    Wire::Packet garbage{0xC1, 0xC1};
    // The packets do not pass through b's client, so b learns of the drop only from the service.
    // Its cause must name the violation and not look like a timeout, while a sees an ordinary
    // leave.
    for (int i = 0; i < 5; ++i)
        service.rooms().OnPacket(b.peerId(), garbage, Wire::Channel::Reliable);
    ASSERT_TRUE(RunUntil([&] { return cause != DisconnectCause::None && leaves == 1; }));
    EXPECT_EQ(cause, DisconnectCause::DisconnectByProtocolViolation);
    EXPECT_STREQ(DisconnectCauseName(cause), "DisconnectByProtocolViolation");
    EXPECT_TRUE(log.Contains("rooms: disconnecting peer"));
}

}  // namespace
}  // namespace Engine::Rooms
