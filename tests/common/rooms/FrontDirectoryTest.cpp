/*
 * Tests how a directory of room servers decides where a room goes, with the time passed in by the
 * caller. A server registers and receives a tag, then reports its load. New rooms are placed by
 * load, while joins follow the tag at the start of the room's name, and a server silent for too
 * long is passed over in both. The last test covers the packets that carry these messages and the
 * refusal of malformed ones.
 */
#include "common/rooms/FrontDirectory.h"

#include <gtest/gtest.h>

#include <map>

namespace Services::Rooms {
namespace {

// Builds a registration without a proof. An empty tag leaves the choice of one to the directory.
ServerRegister Server(const std::string& host, std::vector<uint32_t> ports, uint32_t maxPeers,
                      const std::string& tag = "") {
    return ServerRegister{
        .tag = tag, .host = host, .ports = std::move(ports), .maxPeers = maxPeers};
}

TEST(FrontDirectoryTest, NewRoomsGoToTheLeastLoadedShareAndABurstSpreads) {
    FrontDirectory directory(3000);
    std::string a = directory.Register(1, Server("10.0.0.1", {5055}, 1000), 0);
    std::string b = directory.Register(2, Server("10.0.0.2", {5055, 5056}, 4000), 0);
    ASSERT_TRUE(FrontCodec::ValidTag(a));
    ASSERT_TRUE(FrontCodec::ValidTag(b));
    EXPECT_NE(a, b);
    // a is at 50 % of its slots, b at 25 %.
    directory.Report(1, ServerLoad{.peers = 500, .rooms = 250, .peersPerPort = {500}}, 10);
    directory.Report(2, ServerLoad{.peers = 1000, .rooms = 500, .peersPerPort = {900, 100}}, 10);
    // Share decides, not the head count: b has more peers, but 1000 of 4000 is less than 500 of
    // 1000. Within b, port 5056 holds 100 peers against 900 on 5055.
    auto first = directory.PickForNewRoom(20);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->host, "10.0.0.2");
    EXPECT_EQ(first->port, 5056) << "the emptier port of the server";
    // Without a new report, what was sent counts: 2,000 more go out, and b fills towards a.
    std::map<std::string, int> sent;
    for (int i = 0; i < 2000; ++i)
        ++sent[directory.PickForNewRoom(20)->host];
    // If picks did not count on top of the last report, all 2,000 would go to b. It still gets
    // more than a, as it starts emptier and has four times the slots.
    EXPECT_GT(sent["10.0.0.1"], 0);
    EXPECT_GT(sent["10.0.0.2"], sent["10.0.0.1"]);
}

TEST(FrontDirectoryTest, JoinsFollowTheTagAndASilentServerIsAvoided) {
    // A server may stay silent for 1000. At 1500, b was last heard 1500 ago and is out, while a's
    // report from 900 is only 600 old.
    FrontDirectory directory(1000);
    std::string a = directory.Register(1, Server("10.0.0.1", {6000}, 100), 0);
    std::string b = directory.Register(2, Server("10.0.0.2", {7000}, 100), 0);
    directory.Report(1, ServerLoad{.peersPerPort = {0}}, 900);
    struct Case {
        std::string room;
        uint32_t now;
        std::optional<uint16_t> port;
    };
    for (const Case& c :
         {Case{a + "xxxxxxxxxxxxxx", 900, 6000}, Case{b + "xxxxxxxxxxxxxx", 900, 7000},
          Case{b + "xxxxxxxxxxxxxx", 1500, std::nullopt},  // b went silent
          Case{"zzxxxxxxxxxxxxxx", 900, std::nullopt},     // no such server
          Case{a, 900, std::nullopt}}) {                   // a bare tag
        SCOPED_TRACE(c.room + " at " + std::to_string(c.now));
        auto to = directory.Locate(c.room, c.now);
        // Once this holds, a located server implies an expected port, so c.port has a value when
        // it is dereferenced below.
        ASSERT_EQ(to.has_value(), c.port.has_value());
        if (to) {
            EXPECT_EQ(to->port, *c.port);
        }
    }
    // Picks add to a's load, so b would be due some of these five if its silence were ignored.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(directory.PickForNewRoom(1500)->host, "10.0.0.1");
    directory.Remove(1);
    // With a removed and b silent, no server is left and the result is empty.
    EXPECT_FALSE(directory.PickForNewRoom(1500));
}

TEST(FrontDirectoryTest, AServerKeepsItsTagAcrossAFrontRestartUnlessAnotherHoldsIt) {
    FrontDirectory directory;
    EXPECT_EQ(directory.Register(1, Server("10.0.0.1", {1}, 10, "k7"), 0), "k7");
    // The tag k7 is still held by server 1, so server 2 is registered under a different one rather
    // than turned away.
    std::string other = directory.Register(2, Server("10.0.0.2", {1}, 10, "k7"), 0);
    EXPECT_NE(other, "k7");
    EXPECT_TRUE(FrontCodec::ValidTag(other));
    // Unusable registrations are refused.
    EXPECT_EQ(directory.Register(3, Server("10.0.0.3", {}, 10), 0), "");
    // The empty tag signals refusal: here there is no room for a single peer, and above there was
    // no port to send anyone to.
    EXPECT_EQ(directory.Register(4, Server("10.0.0.4", {1}, 0), 0), "");
    EXPECT_FALSE(directory.Report(9, ServerLoad{}, 0)) << "reports need a registration";
}

TEST(FrontCodecTest, MessagesTravelWholeAndBadPacketsAreRefused) {
    FrontMessage reg = Server("127.0.0.1", {5055, 5056}, 8000, "ab");
    std::string error;
    auto back = FrontCodec::Decode(FrontCodec::Encode(reg), error);
    ASSERT_TRUE(back) << error;
    // The message is a variant, and std::get throws if decoding produced another alternative than
    // the one encoded.
    const auto& r = std::get<ServerRegister>(*back);
    EXPECT_EQ(r.ports, (std::vector<uint32_t>{5055, 5056}));
    EXPECT_EQ(r.tag, "ab");
    EXPECT_EQ(r.maxPeers, 8000u);
    // Exactly NonceBytes long, which is accepted; the short challenge below is not.
    std::string nonce(FrontCodec::NonceBytes, '\x01');
    auto challenge = FrontCodec::Decode(FrontCodec::Encode(ServerChallenge{.nonce = nonce}), error);
    ASSERT_TRUE(challenge) << error;
    EXPECT_EQ(std::get<ServerChallenge>(*challenge).nonce, nonce);

    struct Case {
        const char* name;
        std::vector<uint8_t> packet;
    };
    std::vector<uint8_t> badTag = FrontCodec::Encode(ServerRegistered{.tag = "ab"});
    // This relies on the tag's last character being the last byte of the packet, so that ab
    // becomes aA and the packet's length stays right.
    badTag.back() = 'A';
    // The over-long proof exceeds MaxProofBytes by one byte and its other fields are usable, so
    // its length alone must cause the refusal.
    for (const Case& c :
         {Case{"empty", {}}, Case{"not an array", {0x01}}, Case{"unknown type", {0x91, 0x09}},
          Case{"missing fields", {0x92, 0x01, 0x00}}, Case{"capital in a tag", badTag},
          Case{"port zero", FrontCodec::Encode(Server("127.0.0.1", {0}, 1))},
          Case{"short challenge", FrontCodec::Encode(ServerChallenge{.nonce = "too short"})},
          Case{"over-long proof", FrontCodec::Encode(ServerRegister{.host = "127.0.0.1",
                                  .ports = {5055},
                                  .maxPeers = 1,
                                  .proof = std::string(FrontCodec::MaxProofBytes + 1, 'p')})}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(FrontCodec::Decode(c.packet, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace Services::Rooms
