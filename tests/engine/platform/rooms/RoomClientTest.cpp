/*
 * Tests the logic of RoomClient itself, with the network replaced by a subclass the test operates
 * by hand. Outgoing packets are decoded into sent, incoming bytes and connection changes are
 * injected by calling the Transport methods, and local time is the variable now. Clock results are
 * therefore exact numbers.
 */
#include "engine/platform/rooms/RoomClient.h"

#include <gtest/gtest.h>

#include "common/protocol/Codec.h"
#include "engine/core/Log.h"

namespace Engine::Rooms {
namespace {

namespace Wire = Services::Rooms;

// A client whose transport the test drives by hand.
class ScriptedClient final : public RoomClient {
  public:
    using RoomClient::TransportClosed;
    using RoomClient::TransportConnected;
    using RoomClient::TransportReceived;
    std::vector<Wire::ClientMessage> sent;
    double now = 10.0;

  protected:
    bool OpenTransport(DisconnectCause&) override { return true; }
    // Decoding with the real codec makes a malformed outgoing packet fail the test, before the
    // empty result could be read.
    void SendPacket(const Wire::Packet& packet, Channel) override {
        std::string error;
        auto m = Wire::Codec::DecodeClient(packet, error);
        ASSERT_TRUE(m) << error;
        sent.push_back(*m);
    }
    void PollTransport() override {}
    // Reports the close from inside the call, which is how the second test gets a disconnect
    // outside polling.
    void CloseTransport() override { TransportClosed(DisconnectCause::DisconnectByClientLogic); }
    double LocalSeconds() const override { return now; }
};

TEST(RoomClientTest, DropsWhatTheServiceShouldNeverHaveSent) {
    ScriptedClient client;
    LogCapture log;
    int connected = 0;
    client.ConnectedToMaster.Add([&] { ++connected; });
    client.Connect({.NickName = "ana"});
    client.TransportConnected();
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Wire::Hello>(client.sent[0]));
    client.TransportReceived(std::vector<uint8_t>{0x93, 0x01});
    EXPECT_TRUE(log.Contains("RoomClient: dropped a packet from the service"));
    // Room traffic before any room is ignored.
    client.TransportReceived(Wire::Codec::Encode(
        Wire::ServerMessage(Wire::RpcMessage{.sender = 2, .component = "A", .method = "B"})));
    EXPECT_EQ(connected, 0);
    // clientTime 10,000 equals now in ms, so the round trip is zero and the service clock reads
    // exactly 500. Another 1.5 s makes it 2000 ms, or 2.0 s.
    client.TransportReceived(Wire::Codec::Encode(
        Wire::ServerMessage(Wire::Welcome{.clientTime = 10'000, .serverTime = 500})));
    EXPECT_EQ(connected, 1);
    EXPECT_EQ(client.ServerTimestamp(), 500);
    client.now += 1.5;
    EXPECT_EQ(client.ServerTimestamp(), 2000);
    EXPECT_DOUBLE_EQ(client.Time(), 2.0);
}

TEST(RoomClientTest, ADisconnectOutsidePollingIsReportedAtTheNextPoll) {
    ScriptedClient client;
    std::vector<DisconnectCause> causes;
    client.Disconnected.Add([&](DisconnectCause c) { causes.push_back(c); });
    client.Connect({.NickName = "ana"});
    client.Disconnect();
    // The cause is kept until Service, so handlers do not run in the middle of the caller's own
    // code.
    EXPECT_TRUE(causes.empty());
    client.Service();
    EXPECT_EQ(causes, std::vector<DisconnectCause>{DisconnectCause::DisconnectByClientLogic});
}

}  // namespace
}  // namespace Engine::Rooms
