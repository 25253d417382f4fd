/*
 * Drives a RoomService through encoded client packets and checks the messages it sends back, the
 * peers it disconnects, its log lines and its counters. The fixture encodes a client message and
 * hands the packet to the service; the service answers through FakeHost, which decodes and stores
 * the reply so a test can ask for one peer's messages of one type. Time is a plain millisecond
 * counter that a test moves by hand, and the timeout tests call Tick after moving it. A peer must
 * connect and say Hello before its room requests count, and Connect does both.
 */
#include "common/rooms/RoomService.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace Services::Rooms {
namespace {

// Records what the service sends, decoded, and whom it disconnects.
class FakeHost : public RoomServiceHost {
  public:
    struct Sent {
        PeerId peer;
        ServerMessage message;
        Channel channel;
    };
    // ASSERT_TRUE returns from this function on failure, so a packet that doesn't decode fails the
    // test and is never recorded.
    void Send(PeerId peer, const Packet& packet, Channel channel) override {
        std::string error;
        auto m = Codec::DecodeServer(packet, error);
        ASSERT_TRUE(m) << error;
        sent.push_back({peer, *m, channel});
    }
    void Disconnect(PeerId peer, DisconnectReason reason) override {
        disconnected.emplace_back(peer, reason);
    }
    // Filters by recipient and by the variant's held type, keeping the order of sending, so back()
    // is the newest. It returns copies, so a result does not grow when more is sent; ask again
    // after each step.
    template <class M>
    std::vector<M> To(PeerId peer) const {
        std::vector<M> out;
        for (const auto& s : sent)
            if (s.peer == peer)
                if (auto m = std::get_if<M>(&s.message)) out.push_back(*m);
        return out;
    }
    std::vector<Sent> sent;
    std::vector<std::pair<PeerId, DisconnectReason>> disconnected;
};

class RoomServiceTest : public ::testing::Test {
  protected:
    // The service holds on to the host and reads the clock through the lambda, so assigning to now
    // takes effect at its next reading. Members are built in declaration order, so host and now
    // must stay above service.
    RoomServiceTest() : service(host, [this] { return now; }) {}

    // Leaves the peer welcomed but in no room. The trophy property is what another player later
    // sees in the JoinedRoom player list.
    void Connect(PeerId peer, const std::string& nick = "p") {
        service.OnConnected(peer);
        Deliver(peer, Hello{.nickname = nick, .properties = {{"trophy", Value(int32_t{5})}}});
    }
    // Goes through the real codec instead of calling a handler, so encoding, decoding and the
    // channel check are exercised as well.
    void Deliver(PeerId peer, const ClientMessage& m, Channel channel = Channel::Reliable) {
        auto packet = Codec::Encode(m);
        service.OnPacket(peer, packet, channel);
    }
    // Expects exactly one JoinedRoom recorded for this peer so far, so use it once per peer unless
    // host.sent was cleared. When none came it returns an empty name and lets the test go on to
    // its own checks.
    std::string CreateRoomFor(PeerId peer) {
        Deliver(peer, CreateRoom{.requestId = 7,
                                 .properties = {{"creationTimestamp", Value(int32_t{42})}}});
        auto joined = host.To<JoinedRoom>(peer);
        EXPECT_EQ(joined.size(), 1u);
        return joined.empty() ? "" : joined.back().roomName;
    }
    // Peer 1 creates the room and becomes actor 1, peer 2 joins as actor 2. Two players fill a
    // room, so a third peer can't join afterwards.
    void Pair() {
        Connect(1, "ana");
        Connect(2, "bo");
        room = CreateRoomFor(1);
        Deliver(2, JoinRoom{.requestId = 1, .roomName = room});
    }

    FakeHost host;
    // 0xFFFFF000 is 4096 ms short of 2^32, so a test that moves on by 5000 ms lands at 904.
    // Elapsed time has to be computed by unsigned subtraction to survive that.
    uint32_t now = 0xFFFFF000u;  // close to the wrap, on purpose
    RoomService service;
    std::string room;
    Engine::LogCapture log;
};

TEST_F(RoomServiceTest, WelcomesWithTheServiceClock) {
    service.OnConnected(1);
    Deliver(1, Hello{.nickname = "ana", .clientTime = 77});
    auto welcome = host.To<Welcome>(1);
    ASSERT_EQ(welcome.size(), 1u);
    EXPECT_EQ(welcome[0].clientTime, 77u);
    EXPECT_EQ(welcome[0].serverTime, now);
    now += 5000;  // wraps
    Deliver(1, Ping{.clientTime = 3}, Channel::Unreliable);
    auto pong = host.To<Pong>(1);
    ASSERT_EQ(pong.size(), 1u);
    // The sum is unsigned as well, so the expected value wraps to 904 just as now did.
    EXPECT_EQ(pong[0].serverTime, 0xFFFFF000u + 5000u);
}

TEST_F(RoomServiceTest, NamesCarryTheTagAFrontGrantedAtTheSameLength) {
    // Has to come before the room is created, since the name is made at that moment.
    service.SetNamePrefix("k7");
    Connect(1);
    std::string name = CreateRoomFor(1);
    // The tag takes up part of the fixed length instead of lengthening the name.
    EXPECT_EQ(name.size(), RoomService::RoomNameLength);
    // rfind with position 0 can match only at the very start, so this is a starts-with test.
    EXPECT_EQ(name.rfind("k7", 0), 0u) << name;
}

TEST_F(RoomServiceTest, CreatesHiddenRoomsWithServiceNamesAndJoinsByName) {
    Pair();
    EXPECT_EQ(room.size(), 16u);
    auto created = host.To<JoinedRoom>(1).at(0);
    EXPECT_TRUE(created.created);
    EXPECT_FALSE(created.isVisible);
    EXPECT_EQ(created.localActor, 1);
    EXPECT_EQ(created.roomProperties.at("creationTimestamp"), Value(int32_t{42}));
    auto joined = host.To<JoinedRoom>(2).at(0);
    EXPECT_FALSE(joined.created);
    EXPECT_EQ(joined.localActor, 2);
    // The newcomer's list includes itself, and the player already there comes first.
    ASSERT_EQ(joined.players.size(), 2u);
    EXPECT_EQ(joined.players[0].nickname, "ana");
    EXPECT_EQ(joined.players[0].properties.at("trophy"), Value(int32_t{5}));
    auto entered = host.To<PlayerJoined>(1);
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0].player.nickname, "bo");
}

TEST_F(RoomServiceTest, RefusesJoinsThatCannotBe) {
    Pair();
    Connect(3);
    // Both seats are taken by peers 1 and 2, so this one fails on capacity.
    Deliver(3, JoinRoom{.requestId = 9, .roomName = room});
    Deliver(3, JoinRoom{.requestId = 10, .roomName = "nosuchroom"});
    // This room is full too, yet the answer must be AlreadyInRoom: the sender's own state is
    // checked ahead of the room's.
    Deliver(1, JoinRoom{.requestId = 11, .roomName = room});
    auto failed3 = host.To<OperationFailed>(3);
    ASSERT_EQ(failed3.size(), 2u);
    EXPECT_EQ(failed3[0].code, ErrorCode::RoomFull);
    EXPECT_EQ(failed3[0].requestId, 9u);
    EXPECT_EQ(failed3[1].code, ErrorCode::RoomNotFound);
    EXPECT_EQ(host.To<OperationFailed>(1).at(0).code, ErrorCode::AlreadyInRoom);
    // A closed room takes nobody.
    Deliver(2, LeaveRoom{.requestId = 2});
    // Peer 2 has just left, so a seat is free and only the closed flag can explain the refusal
    // that follows.
    Deliver(1, SetRoomOpen{.isOpen = false});
    Deliver(3, JoinRoom{.requestId = 12, .roomName = room});
    EXPECT_EQ(host.To<OperationFailed>(3).back().code, ErrorCode::RoomClosed);
}

TEST_F(RoomServiceTest, RelaysNamedMessagesWithSenderAndStampToTheOtherOnly) {
    Pair();
    // Drops the messages from connecting and joining, so the checks below see only what the relay
    // sent.
    host.sent.clear();
    Deliver(2, SendRpc{.component = "PlayersManager",
                       .method = "UpdateOpponentHp",
                       .args = {Value(int16_t{3})},
                       .target = ReceiverGroup::All,
                       .timestamp = static_cast<int32_t>(now - 20)});
    auto toOne = host.To<RpcMessage>(1);
    ASSERT_EQ(toOne.size(), 1u);
    EXPECT_EQ(toOne[0].sender, 2);
    // As a signed number the clock reads -4096 here, so the stamp is -4116. It must arrive
    // unchanged, not replaced by the time of relaying.
    EXPECT_EQ(toOne[0].timestamp, static_cast<int32_t>(now - 20));
    EXPECT_EQ(toOne[0].args[0], Value(int16_t{3}));
    EXPECT_TRUE(host.To<RpcMessage>(2).empty());  // the sender ran its own copy
}

TEST_F(RoomServiceTest, RaisedEventsGoToOthersOrAllWithTheSenderStamped) {
    Pair();
    host.sent.clear();
    Deliver(1, RaiseEvent{.code = 0, .payload = Value(12.5), .receivers = ReceiverGroup::Others});
    // For raised events All includes the sender, unlike the named messages above, so peer 1 gets
    // this one back while peer 2 gets both.
    Deliver(1, RaiseEvent{.code = 1, .payload = Value(), .receivers = ReceiverGroup::All});
    auto atTwo = host.To<EventMessage>(2);
    ASSERT_EQ(atTwo.size(), 2u);
    EXPECT_EQ(atTwo[0].sender, 1);
    EXPECT_EQ(atTwo[0].payload, Value(12.5));
    auto atOne = host.To<EventMessage>(1);
    ASSERT_EQ(atOne.size(), 1u);
    EXPECT_EQ(atOne[0].code, 1);
}

TEST_F(RoomServiceTest, NobodySpeaksIntoARoomTheyAreNotIn) {
    Pair();
    Connect(3, "eve");
    host.sent.clear();
    // The stamp is current, so the message can be dropped only because its sender is in no room.
    Deliver(3, SendRpc{.component = "A", .method = "B", .timestamp = static_cast<int32_t>(now)});
    Deliver(3, RaiseEvent{.code = 0});
    EXPECT_TRUE(host.To<RpcMessage>(1).empty());
    EXPECT_TRUE(host.To<EventMessage>(1).empty());
    EXPECT_TRUE(host.To<EventMessage>(2).empty());
    EXPECT_TRUE(log.Contains("SendRpc outside a room"));
    // One for the SendRpc and one for the RaiseEvent.
    EXPECT_EQ(service.stats().packetsDropped, 2u);
}

TEST_F(RoomServiceTest, DropsNamedMessagesStampedFarFromTheClock) {
    Pair();
    host.sent.clear();
    // A minute ahead also crosses the wrap: the stamp becomes 55904 while the clock reads -4096 as
    // a signed number.
    Deliver(
        1,
        SendRpc{.component = "A", .method = "B", .timestamp = static_cast<int32_t>(now + 60'000)});
    EXPECT_TRUE(host.To<RpcMessage>(2).empty());
    EXPECT_TRUE(log.Contains("off the service clock"));
}

TEST_F(RoomServiceTest, LeavingAndDisconnectingNotifyTheOtherAndEmptyRoomsGo) {
    Pair();
    Deliver(2, LeaveRoom{.requestId = 4});
    EXPECT_EQ(host.To<LeftRoom>(2).at(0).requestId, 4u);
    EXPECT_EQ(host.To<PlayerLeft>(1).at(0).actor, 2);
    // The room outlived peer 2's departure because peer 1 was still in it, so the old name still
    // works.
    Deliver(2, JoinRoom{.requestId = 5, .roomName = room});
    EXPECT_EQ(host.To<JoinedRoom>(2).back().localActor, 3);  // actor numbers are not reused
    service.OnDisconnected(1);
    EXPECT_EQ(host.To<PlayerLeft>(2).back().actor, 1);
    // The last player's disconnect must remove both the peer and the room, with no Tick needed.
    service.OnDisconnected(2);
    EXPECT_EQ(service.RoomCount(), 0u);
    EXPECT_EQ(service.PeerCount(), 0u);
}

TEST_F(RoomServiceTest, APeerThatKeepsSendingBadPacketsIsDisconnected) {
    Connect(1);
    Connect(2);
    std::string name = CreateRoomFor(1);
    Deliver(2, JoinRoom{.requestId = 1, .roomName = name});
    Packet garbage{0xC1, 0x00};
    // Four bad packets are put up with; the fifth, sent below without time passing, crosses the
    // limit.
    for (int i = 0; i < 4; ++i)
        service.OnPacket(2, garbage, Channel::Reliable);
    EXPECT_TRUE(host.disconnected.empty());
    service.OnPacket(2, garbage, Channel::Reliable);
    ASSERT_EQ(host.disconnected.size(), 1u);
    EXPECT_EQ(host.disconnected[0], std::make_pair(PeerId{2}, DisconnectReason::ProtocolViolation));
    // OnDisconnected is never called for peer 2 here, so the service itself must take a peer it
    // throws out from its room and tell the others.
    EXPECT_EQ(host.To<PlayerLeft>(1).back().actor, 2);
    EXPECT_TRUE(log.Contains("disconnecting peer 2"));
    // Its packets in flight count for nothing now.
    service.OnPacket(2, garbage, Channel::Reliable);
    EXPECT_EQ(host.disconnected.size(), 1u);
}

TEST_F(RoomServiceTest, OldStrikesAreForgiven) {
    Connect(1);
    Packet garbage{0xC1};
    // Twelve bad packets in total, well over the five that would disconnect, but no more than four
    // within a 10 s stretch.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 4; ++i)
            service.OnPacket(1, garbage, Channel::Reliable);
        now += 10'000;
    }
    EXPECT_TRUE(host.disconnected.empty());
}

TEST_F(RoomServiceTest, OutOfProtocolOrderIsRefused) {
    service.OnConnected(1);
    Deliver(1, CreateRoom{});  // before Hello
    EXPECT_TRUE(host.To<JoinedRoom>(1).empty());
    EXPECT_TRUE(log.Contains("CreateRoom before Hello"));
    Deliver(1, Hello{.nickname = "a"});
    Deliver(1, Hello{.nickname = "a"});
    EXPECT_TRUE(log.Contains("second Hello"));
    // Room requests must come on the reliable channel; a Ping is accepted on the unreliable one.
    Deliver(1, CreateRoom{}, Channel::Unreliable);
    EXPECT_TRUE(log.Contains("on the unreliable channel"));
}

TEST_F(RoomServiceTest, HandshakesAndVersionsAreEnforced) {
    // Peer 1 connects and then stays silent, to be caught by the handshake limit; peer 2 is turned
    // away at once for its version.
    service.OnConnected(1);
    service.OnConnected(2);
    Deliver(2, Hello{.protocolVersion = ProtocolVersion + 1, .nickname = "x"});
    ASSERT_EQ(host.disconnected.size(), 1u);
    EXPECT_EQ(host.disconnected[0].second, DisconnectReason::ProtocolMismatch);
    // The limit is 10 s from connecting: at 9 s peer 1 is still there, and one second later it is
    // dropped.
    now += 9'000;
    service.Tick();
    EXPECT_EQ(host.disconnected.size(), 1u);
    now += 1'000;
    service.Tick();
    ASSERT_EQ(host.disconnected.size(), 2u);
    EXPECT_EQ(host.disconnected[1], std::make_pair(PeerId{1}, DisconnectReason::ServerTimeout));
}

// Idle time counts from the welcome and again from leaving a room; being in one stops it.
TEST_F(RoomServiceTest, PeersInNoRoomAreDroppedAfterTheIdleLimit) {
    Connect(1, "idle");
    Connect(2, "host");
    CreateRoomFor(2);
    Connect(3, "leaver");
    std::string name = host.To<JoinedRoom>(2).at(0).roomName;
    Deliver(3, JoinRoom{.requestId = 1, .roomName = name});
    // Peer 3 spends these 20 s in the room, so they don't count as idle; its idle time starts from
    // the leave below.
    now += 20'000;
    Deliver(3, LeaveRoom{.requestId = 2});
    now += 10'000;  // 30 s since 1's welcome, 10 s since 3 left
    service.Tick();
    ASSERT_EQ(host.disconnected.size(), 1u);
    EXPECT_EQ(host.disconnected[0], std::make_pair(PeerId{1}, DisconnectReason::IdleTimeout));
    // Peer 3 has now been out of a room for 30 s and goes. Peer 2 has been connected for 50 s but
    // stays, being in a room.
    now += 20'000;
    service.Tick();
    ASSERT_EQ(host.disconnected.size(), 2u);
    EXPECT_EQ(host.disconnected[1], std::make_pair(PeerId{3}, DisconnectReason::IdleTimeout));
    EXPECT_EQ(service.RoomOf(2), name);
    EXPECT_EQ(service.stats().peersDroppedIdle, 2u);
}

TEST_F(RoomServiceTest, FloodingIsCutOff) {
    Connect(1);
    int pongs = 0;
    // The clock stands still throughout, so no budget is refilled and the burst allowance alone
    // decides how many pings are answered.
    for (int i = 0; i < 400; ++i)
        Deliver(1, Ping{}, Channel::Unreliable);
    pongs = static_cast<int>(host.To<Pong>(1).size());
    EXPECT_LT(pongs, 400);
    // Pings arriving after the cut-off must not disconnect the peer a second time.
    EXPECT_EQ(host.disconnected.size(), 1u);
}

TEST(PeerGuardTest, RefillsItsBudgetOverTime) {
    // Two packets may pass at once, and 10 per second gives one back each 100 ms. So the third at
    // time 0 is refused, one more passes at 100 and the next is refused again.
    PeerGuard guard(PeerGuardLimits{.packetsPerSecond = 10, .packetBurst = 2}, 0);
    EXPECT_TRUE(guard.TakePacket(0));
    EXPECT_TRUE(guard.TakePacket(0));
    EXPECT_FALSE(guard.TakePacket(0));
    EXPECT_TRUE(guard.TakePacket(100));
    EXPECT_FALSE(guard.TakePacket(100));
}

}  // namespace
}  // namespace Services::Rooms
