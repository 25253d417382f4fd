/*
 * Turns room messages into MessagePack bytes and back. A packet is one array: the message type id
 * first, then the fields in the order the Fields overloads list them. Each overload hands its
 * fields to a visitor, and Counter, Writer and Reader are those visitors, so one list drives the
 * array size, the encoding and the decoding. Decoding goes from the size limits through unpacking,
 * type id and field count to the fields, and ends with MessageRules::Check. Problems on the way
 * are thrown, and DecodeVariant turns them into an error text and an empty result.
 */
#include "common/protocol/Codec.h"

#include <msgpack.hpp>

#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "common/protocol/MessageRules.h"

namespace Services::Rooms {
namespace {

// Extension type ids for the integer widths of a Value.
enum class IntExt : int8_t { Byte = 1, Short = 2, Int = 3, Long = 4 };

// Thrown by the reading code when the bytes are valid MessagePack but do not fit a message. Its
// text becomes the caller's error string.
struct SchemaError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ---- fields of every message, listed once for writing and reading -----------------------

template <class V>
void Fields(V& v, Hello& m) {
    // These calls set the wire order, and the fields carry no names there. Swapping two fields of
    // the same type goes unnoticed by the decoder and exchanges their values; adding one changes
    // the field count, which must match exactly, so both ends need the same list. Four fields here
    // make an array of five with the type id.
    v(m.protocolVersion);
    v(m.nickname);
    v(m.properties);
    v(m.clientTime);
}
template <class V>
void Fields(V& v, Ping& m) {
    v(m.clientTime);
}
template <class V>
void Fields(V& v, CreateRoom& m) {
    v(m.requestId);
    v(m.maxPlayers);
    v(m.isVisible);
    v(m.isOpen);
    v(m.properties);
}
template <class V>
void Fields(V& v, JoinRoom& m) {
    v(m.requestId);
    v(m.roomName);
}
template <class V>
void Fields(V& v, LeaveRoom& m) {
    v(m.requestId);
}
template <class V>
void Fields(V& v, SetNickname& m) {
    v(m.nickname);
}
template <class V>
void Fields(V& v, SetPlayerProperties& m) {
    v(m.properties);
}
template <class V>
void Fields(V& v, SetRoomOpen& m) {
    v(m.isOpen);
}
template <class V>
void Fields(V& v, RaiseEvent& m) {
    v(m.code);
    v(m.payload);
    v(m.receivers);
    v(m.reliable);
}
template <class V>
void Fields(V& v, SendRpc& m) {
    v(m.component);
    v(m.method);
    v(m.args);
    v(m.target);
    v(m.timestamp);
}
template <class V>
void Fields(V& v, Welcome& m) {
    v(m.protocolVersion);
    v(m.clientTime);
    v(m.serverTime);
}
template <class V>
void Fields(V& v, Pong& m) {
    v(m.clientTime);
    v(m.serverTime);
}
// Also used for a player nested in another message, where it is an array of three without a type
// id.
template <class V>
void Fields(V& v, PlayerState& m) {
    v(m.actor);
    v(m.nickname);
    v(m.properties);
}
// Nine fields, so the packet is an array of ten; the last element is itself a list of players.
template <class V>
void Fields(V& v, JoinedRoom& m) {
    v(m.requestId);
    v(m.created);
    v(m.roomName);
    v(m.maxPlayers);
    v(m.isVisible);
    v(m.isOpen);
    v(m.roomProperties);
    v(m.localActor);
    v(m.players);
}
template <class V>
void Fields(V& v, OperationFailed& m) {
    v(m.requestId);
    v(m.code);
    v(m.message);
}
template <class V>
void Fields(V& v, LeftRoom& m) {
    v(m.requestId);
}
template <class V>
void Fields(V& v, PlayerJoined& m) {
    v(m.player);
}
template <class V>
void Fields(V& v, PlayerLeft& m) {
    v(m.actor);
}
template <class V>
void Fields(V& v, PlayerChanged& m) {
    v(m.actor);
    v(m.nickname);
    v(m.changed);
}
template <class V>
void Fields(V& v, RoomChanged& m) {
    v(m.isOpen);
}
template <class V>
void Fields(V& v, EventMessage& m) {
    v(m.sender);
    v(m.code);
    v(m.payload);
}
// The order differs from SendRpc: the timestamp is third on the wire here, after type id and
// sender, and last there.
template <class V>
void Fields(V& v, RpcMessage& m) {
    v(m.sender);
    v(m.timestamp);
    v(m.component);
    v(m.method);
    v(m.args);
}
template <class V>
void Fields(V& v, Redirect& m) {
    v(m.requestId);
    v(m.host);
    v(m.port);
}

// Counts the fields of a message type.
struct Counter {
    size_t count = 0;
    // Takes a field of whatever type and ignores its value.
    template <class T>
    void operator()(T&) {
        ++count;
    }
};
// Runs Fields over a default-built message, so the number follows the list by itself: PlayerState
// gives 3, Ping gives 1. M must be default constructible.
template <class M>
size_t FieldCount() {
    M m{};
    Counter c;
    Fields(c, m);
    return c.count;
}

// ---- writing ----------------------------------------------------------------------------

class Writer {
  public:
    // pk must write to the same buffer as out: the library packs through pk, while Raw puts float
    // bytes straight into out, and both must land in sequence.
    Writer(msgpack::packer<msgpack::sbuffer>& pk, msgpack::sbuffer& out) : _pk(pk), _out(out) {}

    void operator()(bool v) { v ? _pk.pack_true() : _pk.pack_false(); }
    void operator()(uint8_t v) { _pk.pack_uint8(v); }
    void operator()(uint32_t v) { _pk.pack_uint32(v); }
    // The library picks the shortest form, so 5 takes one byte and reads back as a positive
    // integer. This is why Int32Of accepts both integer kinds.
    void operator()(int32_t v) { _pk.pack_int32(v); }
    void operator()(const std::string& v) {
        _pk.pack_str(static_cast<uint32_t>(v.size()));
        _pk.pack_str_body(v.data(), static_cast<uint32_t>(v.size()));
    }
    void operator()(ReceiverGroup v) { _pk.pack_uint8(static_cast<uint8_t>(v)); }
    void operator()(ErrorCode v) { _pk.pack_uint8(static_cast<uint8_t>(v)); }
    void operator()(const Properties& props) {
        // The header announces the number of pairs, so exactly that many keys and values must
        // follow it.
        _pk.pack_map(static_cast<uint32_t>(props.size()));
        for (const auto& [key, value] : props) {
            (*this)(key);
            (*this)(value);
        }
    }
    void operator()(const std::vector<Value>& values) {
        _pk.pack_array(static_cast<uint32_t>(values.size()));
        for (const auto& value : values)
            (*this)(value);
    }
    void operator()(const PlayerState& p) {
        // The reader compares this size with its own field count for a player.
        _pk.pack_array(static_cast<uint32_t>(FieldCount<PlayerState>()));
        Fields(*this, const_cast<PlayerState&>(p));  // the writer only reads
    }
    void operator()(const std::vector<PlayerState>& players) {
        _pk.pack_array(static_cast<uint32_t>(players.size()));
        for (const auto& p : players)
            (*this)(p);
    }
    // The schema does not fix the type of a Value, so the bytes must tell it. Integers go out as
    // extension values because a plain MessagePack integer does not keep its width: a Byte 7 and a
    // Long 7 would look the same.
    void operator()(const Value& value) {
        switch (value.type()) {
            case Value::Type::Nil:
                _pk.pack_nil();
                break;
            case Value::Type::Bool:
                (*this)(*value.Get<bool>());
                break;
            case Value::Type::Byte:
                Ext(IntExt::Byte, *value.Get<uint8_t>(), 1);
                break;
            case Value::Type::Short:
                // The cast to the unsigned type of the same width keeps the bits: -2 becomes
                // 0xFFFE and is written as FF FE. IntegerOf reverses it.
                Ext(IntExt::Short, static_cast<uint16_t>(*value.Get<int16_t>()), 2);
                break;
            case Value::Type::Int:
                Ext(IntExt::Int, static_cast<uint32_t>(*value.Get<int32_t>()), 4);
                break;
            case Value::Type::Long:
                Ext(IntExt::Long, static_cast<uint64_t>(*value.Get<int64_t>()), 8);
                break;
            // Written by hand: the library packs a float that holds a whole number as an
            // integer, which would change the value's type on the way.
            case Value::Type::Float: {
                float f = *value.Get<float>();
                uint32_t bits;
                // Copies the bit pattern, where a cast would convert the number: 1.0f gives
                // 0x3F800000, not 1.
                std::memcpy(&bits, &f, sizeof bits);
                Raw(0xCA, bits, 4);
                break;
            }
            case Value::Type::Double: {
                double d = *value.Get<double>();
                uint64_t bits;
                std::memcpy(&bits, &d, sizeof bits);
                Raw(0xCB, bits, 8);
                break;
            }
            case Value::Type::String:
                (*this)(*value.Get<std::string>());
                break;
            case Value::Type::Bytes: {
                const auto& b = *value.Get<Value::Bytes>();
                // Written as binary and not as a string, so the reader can tell Bytes from String.
                _pk.pack_bin(static_cast<uint32_t>(b.size()));
                _pk.pack_bin_body(reinterpret_cast<const char*>(b.data()),
                                  static_cast<uint32_t>(b.size()));
                break;
            }
            // Each element comes back to this overload through the list overload, so nested lists
            // are written recursively.
            case Value::Type::Array:
                (*this)(*value.Get<Value::Array>());
                break;
        }
    }

  private:
    // Writes the marker and then the low size bytes of bits, highest first. For 1.0f the shifts
    // 24, 16, 8 and 0 give 3F 80 00 00, so the output is CA 3F 80 00 00. size may be at most 8, as
    // the array has nine bytes.
    void Raw(uint8_t marker, uint64_t bits, size_t size) {
        char bytes[9];
        bytes[0] = static_cast<char>(marker);
        for (size_t i = 0; i < size; ++i)
            bytes[1 + i] = static_cast<char>((bits >> (8 * (size - 1 - i))) & 0xFF);
        _out.write(bytes, 1 + size);
    }

    // Big-endian, fixed size.
    void Ext(IntExt type, uint64_t bits, size_t size) {
        // An Int of 258 is 0x00000102, so the body is 00 00 01 02. The fixed width lets the reader
        // check the length against the type.
        char body[8];
        for (size_t i = 0; i < size; ++i)
            body[i] = static_cast<char>((bits >> (8 * (size - 1 - i))) & 0xFF);
        _pk.pack_ext(size, static_cast<int8_t>(type));
        _pk.pack_ext_body(body, static_cast<uint32_t>(size));
    }

    msgpack::packer<msgpack::sbuffer>& _pk;
    msgpack::sbuffer& _out;
};

// The type id is Base plus the alternative's position in the variant, so the order of the
// alternatives is part of the protocol: inserting one in the middle renumbers those after it. The
// sum must fit in one byte.
template <class Variant, uint8_t Base>
Packet EncodeVariant(const Variant& message) {
    msgpack::sbuffer buffer;
    msgpack::packer<msgpack::sbuffer> pk(buffer);
    std::visit(
        [&](const auto& m) {
            using M = std::decay_t<decltype(m)>;
            // One more than the fields, for the type id that comes first.
            pk.pack_array(static_cast<uint32_t>(1 + FieldCount<M>()));
            pk.pack_uint8(static_cast<uint8_t>(Base + message.index()));
            Writer w(pk, buffer);
            Fields(w, const_cast<M&>(m));  // the writer only reads
        },
        message);
    auto data = reinterpret_cast<const uint8_t*>(buffer.data());
    return Packet(data, data + buffer.size());
}

// ---- reading ----------------------------------------------------------------------------

uint64_t UnsignedOf(const msgpack::object& o, uint64_t max, const char* what) {
    if (o.type != msgpack::type::POSITIVE_INTEGER || o.via.u64 > max)
        throw SchemaError(std::string(what) + " is not an unsigned integer in range");
    return o.via.u64;
}

class Reader {
  public:
    // first is 1 for a message, to pass over its type id, and 0 for a nested array, which has
    // none. The array is held by reference, so the unpacked object must outlive the reader.
    explicit Reader(const msgpack::object_array& array, size_t first) : _a(array), _i(first) {}

    bool AtEnd() const { return _i == _a.size; }

    void operator()(bool& v) {
        const auto& o = Next();
        if (o.type != msgpack::type::BOOLEAN) throw SchemaError("expected a bool");
        v = o.via.boolean;
    }
    void operator()(uint8_t& v) { v = static_cast<uint8_t>(UnsignedOf(Next(), 0xFF, "field")); }
    void operator()(uint32_t& v) {
        v = static_cast<uint32_t>(UnsignedOf(Next(), 0xFFFFFFFFu, "field"));
    }
    void operator()(int32_t& v) { v = Int32Of(Next()); }
    void operator()(std::string& v) { v = StringOf(Next()); }
    void operator()(ReceiverGroup& v) {
        v = static_cast<ReceiverGroup>(UnsignedOf(Next(), 0xFF, "receiver group"));
    }
    void operator()(ErrorCode& v) {
        auto code = UnsignedOf(Next(), 0xFF, "error code");
        // Codes run from 1 to NotInRoom. An error code added after NotInRoom is refused until this
        // bound is moved.
        if (code < 1 || code > static_cast<uint64_t>(ErrorCode::NotInRoom))
            throw SchemaError("unknown error code");
        v = static_cast<ErrorCode>(code);
    }
    void operator()(Properties& props) {
        const auto& o = Next();
        if (o.type != msgpack::type::MAP) throw SchemaError("expected a property map");
        for (uint32_t k = 0; k < o.via.map.size; ++k) {
            const auto& kv = o.via.map.ptr[k];
            auto key = StringOf(kv.key);
            // emplace keeps the entry already there, so without this test the second value of a
            // repeated key would be dropped in silence.
            if (!props.emplace(std::move(key), ValueOf(kv.val, 1)).second)
                throw SchemaError("duplicate property key");
        }
    }
    void operator()(std::vector<Value>& values) {
        const auto& o = Next();
        if (o.type != msgpack::type::ARRAY) throw SchemaError("expected an argument list");
        // The unpack limit in DecodeVariant has already capped the size at 64.
        values.reserve(o.via.array.size);
        for (uint32_t k = 0; k < o.via.array.size; ++k)
            values.push_back(ValueOf(o.via.array.ptr[k], 1));
    }
    void operator()(Value& v) { v = ValueOf(Next(), 1); }
    void operator()(PlayerState& p) {
        const auto& o = Next();
        // The exact count matters because Next notices only a missing field; extra elements would
        // pass unseen.
        if (o.type != msgpack::type::ARRAY || o.via.array.size != FieldCount<PlayerState>())
            throw SchemaError("expected a player");
        Reader inner(o.via.array, 0);
        Fields(inner, p);
    }
    void operator()(std::vector<PlayerState>& players) {
        const auto& o = Next();
        if (o.type != msgpack::type::ARRAY) throw SchemaError("expected a player list");
        Reader inner(o.via.array, 0);
        // Makes default players first; inner then steps through the list, and the overload for one
        // player opens a further reader on each nested array.
        players.resize(o.via.array.size);
        for (auto& p : players)
            inner(p);
    }

  private:
    // Each overload takes exactly one element through here, so the position moves by one per
    // field, even when that element is a whole list or map.
    const msgpack::object& Next() {
        if (_i >= _a.size) throw SchemaError("missing field");
        return _a.ptr[_i++];
    }

    static int32_t Int32Of(const msgpack::object& o) {
        // The range is tested before the cast, so 2147483648 is refused and does not turn into a
        // negative number.
        if (o.type == msgpack::type::POSITIVE_INTEGER &&
            o.via.u64 <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            return static_cast<int32_t>(o.via.u64);
        if (o.type == msgpack::type::NEGATIVE_INTEGER &&
            o.via.i64 >= std::numeric_limits<int32_t>::min())
            return static_cast<int32_t>(o.via.i64);
        throw SchemaError("expected a 32-bit integer");
    }

    static std::string StringOf(const msgpack::object& o) {
        if (o.type != msgpack::type::STR) throw SchemaError("expected a string");
        // MessagePack strings have no terminating zero, so the length is passed; zero bytes inside
        // the text survive.
        return std::string(o.via.str.ptr, o.via.str.size);
    }

    // depth is 1 for a value directly in a field, map or argument list, and grows by one per
    // enclosing list. A list at MaxValueDepth can therefore only be empty, as its elements would
    // exceed the limit.
    static Value ValueOf(const msgpack::object& o, int depth) {
        if (depth > Limits::MaxValueDepth) throw SchemaError("value nested too deeply");
        switch (o.type) {
            case msgpack::type::NIL:
                return Value();
            case msgpack::type::BOOLEAN:
                return Value(o.via.boolean);
            case msgpack::type::FLOAT32:
                // The library hands over 32-bit floats widened to double; narrowing gives the same
                // number back and keeps the type Float.
                return Value(static_cast<float>(o.via.f64));
            case msgpack::type::FLOAT64:
                return Value(o.via.f64);
            case msgpack::type::STR:
                return Value(std::string(o.via.str.ptr, o.via.str.size));
            case msgpack::type::BIN: {
                auto p = reinterpret_cast<const uint8_t*>(o.via.bin.ptr);
                return Value(Value::Bytes(p, p + o.via.bin.size));
            }
            case msgpack::type::ARRAY: {
                Value::Array items;
                items.reserve(o.via.array.size);
                for (uint32_t k = 0; k < o.via.array.size; ++k)
                    items.push_back(ValueOf(o.via.array.ptr[k], depth + 1));
                return Value(std::move(items));
            }
            case msgpack::type::EXT:
                return IntegerOf(o.via.ext);
            // Plain MessagePack integers end here as well as maps: the integers of a Value must
            // come as extension values that tell their width.
            default:
                throw SchemaError("value of an unsupported type");
        }
    }

    // Joins the bytes big-endian: FF FE gives 0xFFFE, which as a Short reads as -2. The unpack
    // limit of nine bytes, one of them the type, leaves at most eight here, so they fit in bits.
    static Value IntegerOf(const msgpack::object_ext& ext) {
        uint64_t bits = 0;
        for (uint32_t k = 0; k < ext.size; ++k)
            bits = (bits << 8) | static_cast<uint8_t>(ext.data()[k]);
        // A known type with the wrong length, such as a Short of four bytes, breaks out to the
        // same error as an unknown type.
        switch (static_cast<IntExt>(ext.type())) {
            case IntExt::Byte:
                if (ext.size == 1) return Value(static_cast<uint8_t>(bits));
                break;
            case IntExt::Short:
                if (ext.size == 2) return Value(static_cast<int16_t>(static_cast<uint16_t>(bits)));
                break;
            case IntExt::Int:
                if (ext.size == 4) return Value(static_cast<int32_t>(static_cast<uint32_t>(bits)));
                break;
            case IntExt::Long:
                if (ext.size == 8) return Value(static_cast<int64_t>(bits));
                break;
        }
        throw SchemaError("unknown extension value");
    }

    const msgpack::object_array& _a;
    size_t _i;
};

// Builds the variant alternative with the given index from the reader.
template <class Variant, size_t... I>
Variant ReadAlternative(size_t index, size_t fieldCount, const msgpack::object_array& array,
                        std::index_sequence<I...>) {
    Variant result;
    bool found = false;
    // The index is known only at run time but the type must be fixed at compile time, so the fold
    // below calls this for each alternative and only the matching one does any work. With index 1
    // of three, K = 0 and K = 2 return at once. An index past the last alternative leaves found
    // false.
    auto tryOne = [&]<size_t K>() {
        if (K != index) return;
        found = true;
        using M = std::variant_alternative_t<K, Variant>;
        // Tested before any field is read, so missing and extra fields are both refused here.
        if (fieldCount != FieldCount<M>()) throw SchemaError("wrong field count");
        M m{};
        Reader reader(array, 1);
        Fields(reader, m);
        result = std::move(m);
    };
    (tryOne.template operator()<I>(), ...);
    if (!found) throw SchemaError("unknown message type");
    return result;
}

// Returns a message with error empty, or nothing with the reason in error.
template <class Variant>
std::optional<Variant> DecodeVariant(std::span<const uint8_t> packet, uint8_t base, size_t maxBytes,
                                     std::string& error) {
    error.clear();
    if (packet.empty()) {
        error = "empty packet";
        return std::nullopt;
    }
    // The length is tested before unpacking, so an oversized packet is not parsed at all.
    if (packet.size() > maxBytes) {
        error = "packet of " + std::to_string(packet.size()) + " bytes exceeds the limit";
        return std::nullopt;
    }
    try {
        // Bounds on what the reader may build, before any schema is applied.
        msgpack::unpack_limit limit(/*array*/ 64, /*map*/ Limits::MaxProperties,
                                    /*str*/ maxBytes, /*bin*/ maxBytes,
                                    /*ext, type byte included*/ 9,
                                    /*depth*/ Limits::MaxValueDepth + 3);
        size_t offset = 0;
        auto handle = msgpack::unpack(reinterpret_cast<const char*>(packet.data()), packet.size(),
                                      offset, nullptr, nullptr, limit);
        // offset is where the unpacked object ended. If the array takes 10 bytes of a 12-byte
        // packet, two are left over and the packet is refused.
        if (offset != packet.size()) throw SchemaError("trailing bytes after the message");
        const msgpack::object& root = handle.get();
        // An empty array must be refused here: the code below reads element 0 and subtracts one
        // from the size.
        if (root.type != msgpack::type::ARRAY || root.via.array.size == 0)
            throw SchemaError("not a message array");
        const auto& array = root.via.array;
        auto id = UnsignedOf(array.ptr[0], 0xFF, "message type");
        // Must come before the subtraction, which is unsigned: an id below the base would wrap to
        // a huge index. With a base of 10, id 12 would give index 2.
        if (id < base) throw SchemaError("unknown message type");
        Variant message =
            ReadAlternative<Variant>(static_cast<size_t>(id - base), array.size - 1, array,
                                     std::make_index_sequence<std::variant_size_v<Variant>>{});
        // The schema has settled only types and counts; the rules need the complete message, so
        // they run last.
        auto rule = MessageRules::Check(message);
        if (!rule.empty()) {
            error = std::string(MessageName(message)) + ": " + rule;
            return std::nullopt;
        }
        return message;
    } catch (const SchemaError& e) {
        // The specific handlers must stand before the one for std::exception, which would
        // otherwise catch these errors too.
        error = e.what();
    } catch (const msgpack::unpack_error& e) {
        error = std::string("malformed MessagePack: ") + e.what();
    } catch (const std::exception& e) {
        error = std::string("undecodable packet: ") + e.what();
    }
    return std::nullopt;
}

}  // namespace

// Encoding runs no rule check; a message that breaks a rule is refused only when it is decoded.
Packet Codec::Encode(const ClientMessage& message) {
    return EncodeVariant<ClientMessage, ClientMessageIdBase>(message);
}

Packet Codec::Encode(const ServerMessage& message) {
    return EncodeVariant<ServerMessage, ServerMessageIdBase>(message);
}

// The two directions share all decoding steps and differ in the variant, the id base and the size
// limit, so a packet must go to the function for its own direction.
std::optional<ClientMessage> Codec::DecodeClient(std::span<const uint8_t> packet,
                                                 std::string& error) {
    return DecodeVariant<ClientMessage>(packet, ClientMessageIdBase, Limits::MaxClientPacketBytes,
                                        error);
}

std::optional<ServerMessage> Codec::DecodeServer(std::span<const uint8_t> packet,
                                                 std::string& error) {
    return DecodeVariant<ServerMessage>(packet, ServerMessageIdBase, Limits::MaxServerPacketBytes,
                                        error);
}

}  // namespace Services::Rooms
