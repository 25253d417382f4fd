/*
 * Sends messages through the codec and checks that they come back unchanged, that client and
 * server packets are not taken for each other, and that bad packets are refused with a telling
 * reason. Good packets come from Encode, while most of the bad ones are written item by item
 * through Pack, since they break rules of shape, type or content. A packet is a msgpack array
 * whose first item is the message type number, followed by the fields. The later tests call the
 * message rules and the value helpers directly, without a packet.
 */
#include "common/protocol/Codec.h"

#include <gtest/gtest.h>

#include <msgpack.hpp>

#include "common/protocol/MessageRules.h"

namespace Services::Rooms {
namespace {

// Runs the callback on a fresh packer and copies the bytes out before the buffer goes away.
// Nothing checks that the announced array, map and string sizes match what the callback then
// writes, so a case must count its items itself.
Packet Pack(const std::function<void(msgpack::packer<msgpack::sbuffer>&)>& write) {
    msgpack::sbuffer buffer;
    msgpack::packer<msgpack::sbuffer> pk(buffer);
    write(pk);
    auto p = reinterpret_cast<const uint8_t*>(buffer.data());
    return Packet(p, p + buffer.size());
}

// The integers are chosen to need their width: 200 does not fit a signed byte, -300 needs 16 bits,
// -70000 needs 32 and 1 << 40 needs 64. 3.0f and 1234.0 are whole numbers that must not come back
// as integers.
Value AllKinds() {
    return Value(Value::Array{
        Value(), Value(true), Value(uint8_t{200}), Value(int16_t{-300}), Value(int32_t{-70000}),
        Value(int64_t{1} << 40), Value(1.5f), Value(2.25), Value(3.0f), Value(1234.0),
        Value("text"), Value(Value::Bytes{1, 2, 3}), Value(Value::Array{Value(int32_t{7})})});
}

TEST(CodecTest, EveryClientMessageSurvivesTheRoundTrip) {
    // Includes values that are easily lost on the way: the largest 32-bit time, negative numbers,
    // false flags, event code 0 and a property whose value is null.
    std::vector<ClientMessage> messages = {
        Hello{.nickname = "Ana", .properties = {{"trophy", Value(int32_t{12})}}, .clientTime = 9},
        Ping{.clientTime = 0xFFFFFFFFu},
        CreateRoom{.requestId = 3,
                   .maxPlayers = 2,
                   .isVisible = false,
                   .isOpen = true,
                   .properties = {{"creationTimestamp", Value(int32_t{-5})}}},
        JoinRoom{.requestId = 4, .roomName = "abc123"},
        LeaveRoom{.requestId = 5},
        SetNickname{.nickname = "Bo"},
        SetPlayerProperties{.properties = {{"weaponType", Value("LaserBeam")}, {"gone", Value()}}},
        SetRoomOpen{.isOpen = false},
        RaiseEvent{.code = 0, .payload = Value(12.5), .receivers = ReceiverGroup::Others},
        SendRpc{.component = "PlayerBehaviour",
                .method = "OpponentAttackGhostRPC",
                .args = {AllKinds()},
                .target = ReceiverGroup::All,
                .timestamp = -2},
    };
    for (const auto& m : messages) {
        std::string error;
        auto decoded = Codec::DecodeClient(Codec::Encode(m), error);
        ASSERT_TRUE(decoded) << MessageName(m) << ": " << error;
        EXPECT_EQ(decoded->index(), m.index());
        // Encoding is deterministic, so equal bytes mean equal fields.
        EXPECT_EQ(Codec::Encode(*decoded), Codec::Encode(m)) << MessageName(m);
    }
}

TEST(CodecTest, ServerMessagesSurviveAndKeepIntegerWidths) {
    // Both arguments are the number 3, which msgpack writes the same way in its shortest form.
    // They can only come back as Byte and Short if the width travels with them.
    RpcMessage rpc{.sender = 2,
                   .timestamp = 123,
                   .component = "GhostSpawner",
                   .method = "GhostSendOverBehaviour",
                   .args = {Value(uint8_t{3}), Value(int16_t{3})}};
    std::string error;
    auto decoded = Codec::DecodeServer(Codec::Encode(ServerMessage(rpc)), error);
    ASSERT_TRUE(decoded) << error;
    // This refers into decoded, so its last use has to come before decoded is assigned again
    // further down.
    const auto& back = std::get<RpcMessage>(*decoded);
    EXPECT_EQ(back.args[0].type(), Value::Type::Byte);
    EXPECT_EQ(back.args[1].type(), Value::Type::Short);

    // Whole numbers in floating point stay floating point (a ready time can be 12.0).
    auto event = Codec::DecodeServer(
        Codec::Encode(ServerMessage(EventMessage{.sender = 1, .payload = Value(12.0)})), error);
    ASSERT_TRUE(event) << error;
    EXPECT_EQ(std::get<EventMessage>(*event).payload, Value(12.0));
    EXPECT_EQ(back.sender, 2);
    EXPECT_EQ(back.timestamp, 123);

    JoinedRoom joined{.requestId = 1,
                      .created = true,
                      .roomName = "r1",
                      .localActor = 1,
                      .players = {PlayerState{.actor = 1, .nickname = "Ana"}}};
    decoded = Codec::DecodeServer(Codec::Encode(ServerMessage(joined)), error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(std::get<JoinedRoom>(*decoded).players.at(0).nickname, "Ana");

    decoded = Codec::DecodeServer(
        Codec::Encode(ServerMessage(Redirect{.requestId = 4, .host = "10.1.2.3", .port = 5056})),
        error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(std::get<Redirect>(*decoded).host, "10.1.2.3");
    // The port field can hold more than 65535, as the 70000 below shows, so the range needs a
    // check of its own when decoding.
    EXPECT_EQ(std::get<Redirect>(*decoded).port, 5056u);
    // A redirect to nowhere is refused before the client acts on it.
    for (const Redirect& bad :
         {Redirect{.host = "10.1.2.3", .port = 0}, Redirect{.host = "10.1.2.3", .port = 70000},
          Redirect{.host = std::string(40, '1'), .port = 5056}})
        EXPECT_FALSE(Codec::DecodeServer(Codec::Encode(ServerMessage(bad)), error));
}

TEST(CodecTest, ClientAndServerMessagesDoNotDecodeAsEachOther) {
    std::string error;
    EXPECT_FALSE(Codec::DecodeServer(Codec::Encode(ClientMessage(Ping{})), error));
    EXPECT_FALSE(Codec::DecodeClient(Codec::Encode(ServerMessage(Pong{})), error));
}

TEST(CodecTest, RefusesMalformedPackets) {
    auto valid = Codec::Encode(ClientMessage(JoinRoom{.requestId = 1, .roomName = "room"}));
    auto trailing = valid;
    // 0xC0 is a complete msgpack nil, so this packet is a valid message followed by a valid extra
    // item. The truncated one loses the last letter of the room name.
    trailing.push_back(0xC0);
    auto truncated = Packet(valid.begin(), valid.end() - 1);
    struct Case {
        const char* name;
        Packet packet;
        const char* reason;
    };
    // The reason is matched as a part of the error text, so rewording an error in the codec can
    // break a case here. In the huge array case, 0xDD announces 4294967295 items with no bytes
    // behind them; the decoder has to refuse it and not make room for that count.
    std::vector<Case> cases = {
        {"empty", {}, "empty packet"},
        {"oversized", Packet(Limits::MaxClientPacketBytes + 1, 0x90), "exceeds the limit"},
        {"not an array", Pack([](auto& pk) { pk.pack_uint8(1); }), "not a message array"},
        {"truncated", truncated, "malformed"},
        {"trailing bytes", trailing, "trailing bytes"},
        {"unknown type", Pack([](auto& pk) {
             pk.pack_array(1);
             pk.pack_uint8(60);
         }),
         "unknown message type"},
        {"missing field", Pack([](auto& pk) {
             // Type 4 needs a request id and a room name, so three items in all; this array stops
             // after the id.
             pk.pack_array(2);
             pk.pack_uint8(4);
             pk.pack_uint32(1);
         }),
         "wrong field count"},
        {"wrong field type", Pack([](auto& pk) {
             // The item count is right here, so the check that fires is the one on the field's
             // type.
             pk.pack_array(2);
             pk.pack_uint8(2);
             pk.pack_str(1);
             pk.pack_str_body("x", 1);
         }),
         "unsigned integer"},
        {"bad room name", Pack([](auto& pk) {
             // Count and types are right; the space inside "a b" is what gets refused.
             pk.pack_array(3);
             pk.pack_uint8(4);
             pk.pack_uint32(1);
             pk.pack_str(3);
             pk.pack_str_body("a b", 3);
         }),
         "room name"},
        {"invalid UTF-8 nickname", Pack([](auto& pk) {
             // 0xC3 opens a two-byte sequence, but 0x28 is a plain "(" and not a continuation
             // byte, which would lie between 0x80 and 0xBF.
             pk.pack_array(2);
             pk.pack_uint8(6);
             pk.pack_str(2);
             pk.pack_str_body("\xC3\x28", 2);
         }),
         "UTF-8"},
        {"huge array header", Packet{0x92, 0x07, 0xDD, 0xFF, 0xFF, 0xFF, 0xFF}, "malformed"},
        {"ext of the wrong size", Pack([](auto& pk) {
             pk.pack_array(2);
             pk.pack_uint8(7);
             pk.pack_map(1);
             pk.pack_str(1);
             pk.pack_str_body("k", 1);
             // The size comes first and the type second: two bytes under extension type 3.
             pk.pack_ext(2, 3);
             pk.pack_ext_body("\0\1", 2);
         }),
         "unknown extension"},
        {"value nested too deeply", Pack([](auto& pk) {
             pk.pack_array(2);
             pk.pack_uint8(7);
             pk.pack_map(1);
             pk.pack_str(1);
             pk.pack_str_body("k", 1);
             // Three arrays inside each other are too many for a property, while the round trip
             // above accepts an RPC argument with two.
             pk.pack_array(1);
             pk.pack_array(1);
             pk.pack_array(1);
             pk.pack_nil();
         }),
         "nested too deeply"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Codec::DecodeClient(c.packet, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(MessageRulesTest, ChecksTextNamesAndCounts) {
    EXPECT_EQ(MessageRules::CheckNickname(std::string(64, 'a')), "");
    // The limit is inclusive: 64 bytes pass and 65 do not.
    EXPECT_NE(MessageRules::CheckNickname(std::string(65, 'a')), "");
    EXPECT_NE(MessageRules::CheckNickname("tab\there"), "");
    EXPECT_EQ(MessageRules::CheckNickname("Zoë"), "");
    EXPECT_NE(MessageRules::CheckIdentifier("9lives"), "");
    EXPECT_EQ(MessageRules::CheckIdentifier("OnOpponentGateGetDamaged"), "");
    EXPECT_FALSE(MessageRules::IsValidUtf8("\xED\xA0\x80"));  // a surrogate
    EXPECT_FALSE(MessageRules::IsValidUtf8("\xC0\x80"));      // overlong
    // The keys and values are harmless, which leaves the count of 17 as the thing to refuse.
    Properties many;
    for (int i = 0; i < 17; ++i)
        many["k" + std::to_string(i)] = Value(int32_t{i});
    EXPECT_NE(MessageRules::CheckProperties(many), "");
    EXPECT_NE(MessageRules::Check(ClientMessage(RaiseEvent{.code = 200})), "");
    // A room for two passes the round trip above; three players are one too many.
    EXPECT_NE(MessageRules::Check(ClientMessage(CreateRoom{.maxPlayers = 3})), "");
}

TEST(ValueTest, ReadsAsTextTheWayPropertiesAreParsed) {
    EXPECT_EQ(Value(int32_t{7}).ToText(), "7");
    EXPECT_EQ(Value("Teddy").ToText(), "Teddy");
    EXPECT_EQ(Value(true).ToText(), "True");
    EXPECT_EQ(Value(0.1).ToText(), "0.1");
    EXPECT_EQ(Value().ToText(), "");
    Properties p{{"a", Value(int32_t{1})}, {"b", Value(int32_t{2})}};
    // A null in the update deletes the key: {a: 1, b: 2} merged with {a: null, c: "x"} loses a and
    // gains c.
    MergeProperties(p, {{"a", Value()}, {"c", Value("x")}});
    EXPECT_FALSE(p.contains("a"));
    EXPECT_EQ(p.at("c").ToText(), "x");
}

}  // namespace
}  // namespace Services::Rooms
