/*
 * Turns the four front messages into MessagePack arrays and back. Encoding writes a type number
 * and then the fields in a fixed order; decoding reads them by position, so the two must change
 * together. Decoding works in layers: packet size, unpacker limits, field count, then the type and
 * range of each field. The helpers throw on the first bad value, and the decoder turns that into
 * an empty result with the reason in its error string.
 */
#include "common/rooms/FrontCodec.h"

#include <msgpack.hpp>

#include <stdexcept>

namespace Services::Rooms {
namespace {

// Thrown by the helpers and caught inside Decode, so it does not leave this codec; its text
// becomes the caller's error.
struct BadPacket : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void PackString(msgpack::packer<msgpack::sbuffer>& pk, const std::string& s) {
    pk.pack_str(static_cast<uint32_t>(s.size()));
    pk.pack_str_body(s.data(), static_cast<uint32_t>(s.size()));
}

void PackNumbers(msgpack::packer<msgpack::sbuffer>& pk, const std::vector<uint32_t>& values) {
    pk.pack_array(static_cast<uint32_t>(values.size()));
    for (uint32_t v : values)
        pk.pack_uint32(v);
}

// The unpacker stores positive integers as 64 bits, so the range is tested before narrowing:
// 4294967296 would otherwise become 0.
uint32_t NumberOf(const msgpack::object& o) {
    if (o.type != msgpack::type::POSITIVE_INTEGER || o.via.u64 > 0xFFFFFFFFu)
        throw BadPacket("expected an unsigned 32-bit number");
    return static_cast<uint32_t>(o.via.u64);
}

// Copies the characters out, so the result outlives the unpacked object. The limit is inclusive,
// and an empty string passes; callers that need more must check.
std::string StringOf(const msgpack::object& o, size_t max) {
    if (o.type != msgpack::type::STR || o.via.str.size > max)
        throw BadPacket("expected a short string");
    return std::string(o.via.str.ptr, o.via.str.size);
}

void PackBytes(msgpack::packer<msgpack::sbuffer>& pk, const std::string& s) {
    pk.pack_bin(static_cast<uint32_t>(s.size()));
    pk.pack_bin_body(s.data(), static_cast<uint32_t>(s.size()));
}

std::string BytesOf(const msgpack::object& o, size_t max) {
    if (o.type != msgpack::type::BIN || o.via.bin.size > max)
        throw BadPacket("expected a few bytes");
    return std::string(o.via.bin.ptr, o.via.bin.size);
}

// May return an empty list, which suits a load report; the registration case refuses it
// separately.
std::vector<uint32_t> NumbersOf(const msgpack::object& o) {
    if (o.type != msgpack::type::ARRAY || o.via.array.size > FrontCodec::MaxPorts)
        throw BadPacket("expected a short list of numbers");
    std::vector<uint32_t> values;
    for (uint32_t i = 0; i < o.via.array.size; ++i)
        values.push_back(NumberOf(o.via.array.ptr[i]));
    return values;
}

}  // namespace

bool FrontCodec::ValidTag(const std::string& tag) {
    if (tag.size() != RoomTagLength) return false;
    for (char c : tag)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

std::vector<uint8_t> FrontCodec::Encode(const FrontMessage& message) {
    msgpack::sbuffer buffer;
    msgpack::packer<msgpack::sbuffer> pk(buffer);
    if (auto* r = std::get_if<ServerRegister>(&message)) {
        // The count includes the type number: one plus six fields. It must equal both the values
        // packed below and the number Decode expects for this type.
        pk.pack_array(7);
        pk.pack_uint8(0);
        pk.pack_uint32(r->version);
        PackString(pk, r->tag);
        PackString(pk, r->host);
        PackNumbers(pk, r->ports);
        pk.pack_uint32(r->maxPeers);
        PackBytes(pk, r->proof);
    } else if (auto* l = std::get_if<ServerLoad>(&message)) {
        pk.pack_array(4);
        pk.pack_uint8(1);
        pk.pack_uint32(l->peers);
        pk.pack_uint32(l->rooms);
        PackNumbers(pk, l->peersPerPort);
    } else if (auto* g = std::get_if<ServerRegistered>(&message)) {
        pk.pack_array(2);
        pk.pack_uint8(2);
        PackString(pk, g->tag);
    } else if (auto* c = std::get_if<ServerChallenge>(&message)) {
        pk.pack_array(2);
        pk.pack_uint8(3);
        PackBytes(pk, c->nonce);
    }
    auto data = reinterpret_cast<const uint8_t*>(buffer.data());
    return std::vector<uint8_t>(data, data + buffer.size());
}

std::optional<FrontMessage> FrontCodec::Decode(std::span<const uint8_t> packet,
                                               std::string& error) {
    // Cleared first, so a reused string does not keep the reason of an earlier failure.
    error.clear();
    if (packet.empty() || packet.size() > MaxPackets) {
        error = "packet of " + std::to_string(packet.size()) + " bytes";
        return std::nullopt;
    }
    try {
        // These limits stop oversized parts while unpacking, before any field is looked at. The
        // string limit is looser than the fields' own: a 20-character host gets past it and is
        // then refused by StringOf, whose limit there is 15.
        msgpack::unpack_limit limit(/*array*/ MaxPorts, /*map*/ 0, /*str*/ 64,
                                    /*bin*/ MaxProofBytes,
                                    /*ext*/ 0, /*depth*/ 3);
        size_t offset = 0;
        auto handle = msgpack::unpack(reinterpret_cast<const char*>(packet.data()), packet.size(),
                                      offset, nullptr, nullptr, limit);
        // The unpacker moves offset to the end of the first object. If that object ends at byte 8
        // of a 10-byte packet, the two left over make the whole packet invalid.
        if (offset != packet.size()) throw BadPacket("trailing bytes");
        const msgpack::object& root = handle.get();
        if (root.type != msgpack::type::ARRAY || root.via.array.size == 0)
            throw BadPacket("not a message array");
        const auto& a = root.via.array;
        uint32_t type = NumberOf(a.ptr[0]);
        // Has to run before a case touches its fields, because a.ptr is indexed without a further
        // bounds check.
        auto expect = [&](uint32_t n) {
            if (a.size != n) throw BadPacket("wrong field count");
        };
        switch (type) {
            case 0: {
                expect(7);
                ServerRegister r{.version = NumberOf(a.ptr[1]),
                                 .tag = StringOf(a.ptr[2], RoomTagLength),
                                 .host = StringOf(a.ptr[3], 15),
                                 .ports = NumbersOf(a.ptr[4]),
                                 .maxPeers = NumberOf(a.ptr[5]),
                                 .proof = BytesOf(a.ptr[6], MaxProofBytes)};
                // An empty tag is legal here, from a server that held none before; a tag that is
                // present must be well formed.
                if (!r.tag.empty() && !ValidTag(r.tag)) throw BadPacket("bad tag");
                if (r.ports.empty()) throw BadPacket("no ports");
                for (uint32_t p : r.ports)
                    if (p == 0 || p > 65535) throw BadPacket("port out of range");
                return r;
            }
            case 1:
                expect(4);
                return ServerLoad{.peers = NumberOf(a.ptr[1]),
                                  .rooms = NumberOf(a.ptr[2]),
                                  .peersPerPort = NumbersOf(a.ptr[3])};
            case 2: {
                expect(2);
                ServerRegistered g{.tag = StringOf(a.ptr[1], RoomTagLength)};
                // Unlike in a registration, an empty tag is refused here, since a grant has to
                // name one.
                if (!ValidTag(g.tag)) throw BadPacket("bad tag");
                return g;
            }
            case 3: {
                expect(2);
                ServerChallenge c{.nonce = BytesOf(a.ptr[1], NonceBytes)};
                // BytesOf only caps the length, so this completes the rule: exactly NonceBytes,
                // neither more nor fewer.
                if (c.nonce.size() != NonceBytes) throw BadPacket("short challenge");
                return c;
            }
            default:
                throw BadPacket("unknown message type");
        }
    } catch (const BadPacket& e) {
        // BadPacket is also a std::exception, so it has to be caught first to keep its text
        // without the MessagePack prefix.
        error = e.what();
    } catch (const std::exception& e) {
        error = std::string("malformed MessagePack: ") + e.what();
    }
    return std::nullopt;
}

}  // namespace Services::Rooms
