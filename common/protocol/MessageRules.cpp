/*
 * Checks the content of a message and answers with an empty string or the first reason to refuse
 * it. The two Check overloads visit the message variant and choose, at compile time, the field
 * checks for the type it holds. Those share small helpers for text, nested values, players and
 * number ranges. Failure travels as returned text, so a caller tests for empty and hands the
 * reason up unchanged. No state is kept and the message is not altered, so a check can be called
 * on its own.
 */
#include "common/protocol/MessageRules.h"

#include <type_traits>

namespace Services::Rooms {
namespace {

bool HasControlCharacters(std::string_view text) {
    // Bytes are read as unsigned because, where char is signed, a UTF-8 byte such as 0xC3 would be
    // negative, fall below 0x20 and make accented text look like control characters.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// Size is tested first, so overlong text is refused before the two scans over its bytes. The limit
// counts bytes, not characters: "é" uses two. Empty text passes, so a caller that needs content
// must test for it.
std::string CheckText(std::string_view text, size_t maxBytes, const char* what) {
    if (text.size() > maxBytes) return std::string(what) + " too long";
    if (!MessageRules::IsValidUtf8(text)) return std::string(what) + " is not valid UTF-8";
    if (HasControlCharacters(text)) return std::string(what) + " holds control characters";
    return {};
}

// Recurses into arrays, and the depth test comes before anything else, so recursion ends one level
// past the limit however deep the value goes. With the top level at 1, the number 5 in [[5]] is
// checked at depth 3.
std::string CheckValueAt(const Value& value, int depth) {
    if (depth > Limits::MaxValueDepth) return "value nested too deeply";
    switch (value.type()) {
        case Value::Type::String: {
            const auto& s = *value.Get<std::string>();
            if (s.size() > Limits::MaxStringBytes) return "string value too long";
            // Control characters are not tested here, unlike in CheckText, so a string value may
            // hold tabs or line breaks.
            if (!MessageRules::IsValidUtf8(s)) return "string value is not valid UTF-8";
            return {};
        }
        case Value::Type::Bytes:
            if (value.Get<Value::Bytes>()->size() > Limits::MaxBytesLength)
                return "bytes value too long";
            return {};
        case Value::Type::Array: {
            const auto& items = *value.Get<Value::Array>();
            // The count is tested before the items are walked. It covers this array alone; a
            // nested array is measured when the recursion reaches it.
            if (items.size() > Limits::MaxArrayLength) return "array value too long";
            for (const auto& item : items) {
                auto error = CheckValueAt(item, depth + 1);
                if (!error.empty()) return error;
            }
            return {};
        }
        // The other types have no content rule here and pass on the depth test alone.
        default:
            return {};
    }
}

std::string CheckArguments(const std::vector<Value>& args) {
    if (args.size() > Limits::MaxRpcArguments) return "too many arguments";
    for (const auto& arg : args) {
        auto error = MessageRules::CheckValue(arg);
        if (!error.empty()) return error;
    }
    return {};
}

std::string CheckPlayer(const PlayerState& player) {
    // Actor numbers start at 1; the default of 0 in PlayerState is refused, so a player that was
    // never given a number does not pass.
    if (player.actor <= 0) return "actor number out of range";
    auto error = MessageRules::CheckNickname(player.nickname);
    if (!error.empty()) return error;
    return MessageRules::CheckProperties(player.properties);
}

std::string CheckMaxPlayers(uint8_t maxPlayers) {
    if (maxPlayers < 1 || maxPlayers > Limits::MaxPlayersPerRoom) return "max players out of range";
    return {};
}

std::string CheckReceivers(ReceiverGroup group) {
    // An enum variable can hold a number that matches none of its names, so the value is compared
    // with the two accepted groups.
    if (group != ReceiverGroup::Others && group != ReceiverGroup::All)
        return "unknown receiver group";
    return {};
}

std::string CheckEventCode(uint8_t code) {
    if (code > Limits::MaxEventCode) return "event code out of range";
    return {};
}

// First non-empty error of a list of checks.
template <class... E>
std::string FirstError(E&&... errors) {
    // The checks are function arguments, so all of them have already run by now; the fold only
    // keeps the leftmost non-empty result. A check must therefore not rely on an earlier one
    // having passed. Given "", "name too long" and "too many arguments", the result is "name too
    // long".
    std::string result;
    ((result.empty() ? (void)(result = std::forward<E>(errors)) : (void)0), ...);
    return result;
}

}  // namespace

// The lead byte tells how many bytes follow and supplies the top bits of the code point; each
// following byte adds six more. For 0xC3 0xA9, extra is 1 and code starts as 3, then becomes (3 <<
// 6) | 0x29 = 0xE9, which is "é". Empty text is valid.
bool MessageRules::IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        size_t extra;
        uint32_t code;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            // Reached by a continuation byte (0x80 to 0xBF) with no lead before it, and by 0xF8
            // and above, which start no UTF-8 sequence.
            return false;
        }
        // i + extra is the index of the last byte needed, so a sequence cut short by the end is
        // refused before the loop could read past it.
        if (i + extra >= text.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            code = (code << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point.
        if ((extra == 1 && code < 0x80) || (extra == 2 && code < 0x800) ||
            (extra == 3 && code < 0x10000) || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::string MessageRules::CheckNickname(std::string_view nickname) {
    return CheckText(nickname, Limits::MaxNicknameBytes, "nickname");
}

std::string MessageRules::CheckProperties(const Properties& properties) {
    if (properties.size() > Limits::MaxProperties) return "too many properties";
    for (const auto& [key, value] : properties) {
        // Tested here because CheckText accepts empty text.
        if (key.empty()) return "empty property key";
        auto error = CheckText(key, Limits::MaxPropertyKeyBytes, "property key");
        if (!error.empty()) return error;
        error = CheckValue(value);
        if (!error.empty()) return error;
    }
    return {};
}

std::string MessageRules::CheckValue(const Value& value) {
    return CheckValueAt(value, 1);
}

std::string MessageRules::CheckRoomName(std::string_view name) {
    if (name.empty()) return "empty room name";
    if (name.size() > Limits::MaxRoomNameBytes) return "room name too long";
    // Only ASCII characters are accepted, so this walk also refuses multi-byte UTF-8 and control
    // characters without a separate test.
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-' || c == '.';
        if (!ok) return "room name holds characters outside [A-Za-z0-9_.-]";
    }
    return {};
}

std::string MessageRules::CheckIdentifier(std::string_view name) {
    if (name.empty()) return "empty name";
    if (name.size() > Limits::MaxIdentifierBytes) return "name too long";
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        bool digit = c >= '0' && c <= '9';
        // A digit is accepted anywhere but first: "Fire2" passes and "2Fire" is refused.
        if (!letter && !(digit && i > 0)) return "name is not an identifier";
    }
    return {};
}

std::string MessageRules::Check(const ClientMessage& message) {
    return std::visit(
        [](const auto& m) -> std::string {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, Hello>) {
                return FirstError(CheckNickname(m.nickname), CheckProperties(m.properties));
            } else if constexpr (std::is_same_v<T, CreateRoom>) {
                return FirstError(CheckMaxPlayers(m.maxPlayers), CheckProperties(m.properties));
            } else if constexpr (std::is_same_v<T, JoinRoom>) {
                return CheckRoomName(m.roomName);
            } else if constexpr (std::is_same_v<T, SetNickname>) {
                return CheckNickname(m.nickname);
            } else if constexpr (std::is_same_v<T, SetPlayerProperties>) {
                return CheckProperties(m.properties);
            } else if constexpr (std::is_same_v<T, RaiseEvent>) {
                return FirstError(CheckEventCode(m.code), CheckValue(m.payload),
                                  CheckReceivers(m.receivers));
            } else if constexpr (std::is_same_v<T, SendRpc>) {
                return FirstError(CheckIdentifier(m.component), CheckIdentifier(m.method),
                                  CheckArguments(m.args), CheckReceivers(m.target));
            } else {
                // Messages with no content rule, such as Ping, LeaveRoom and SetRoomOpen, pass as
                // they are.
                return {};
            }
        },
        message);
}

std::string MessageRules::Check(const ServerMessage& message) {
    return std::visit(
        [](const auto& m) -> std::string {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, JoinedRoom>) {
                // The count is tested before the walk, so an oversized list costs no per-player
                // checks.
                if (m.players.size() > Limits::MaxPlayersPerRoom) return "too many players";
                for (const auto& p : m.players) {
                    auto error = CheckPlayer(p);
                    if (!error.empty()) return error;
                }
                return FirstError(CheckRoomName(m.roomName), CheckMaxPlayers(m.maxPlayers),
                                  CheckProperties(m.roomProperties));
            } else if constexpr (std::is_same_v<T, OperationFailed>) {
                return CheckText(m.message, Limits::MaxMessageTextBytes, "message");
            } else if constexpr (std::is_same_v<T, PlayerJoined>) {
                return CheckPlayer(m.player);
            } else if constexpr (std::is_same_v<T, PlayerChanged>) {
                return FirstError(CheckNickname(m.nickname), CheckProperties(m.changed));
            } else if constexpr (std::is_same_v<T, EventMessage>) {
                return FirstError(CheckEventCode(m.code), CheckValue(m.payload));
            } else if constexpr (std::is_same_v<T, RpcMessage>) {
                return FirstError(CheckIdentifier(m.component), CheckIdentifier(m.method),
                                  CheckArguments(m.args));
            } else if constexpr (std::is_same_v<T, Redirect>) {
                // The port field is 32 bits wide, so it can hold numbers that are not ports.
                if (m.port == 0 || m.port > 65535) return "redirect to no port";
                // 15 bytes fit the longest dotted IPv4 address, 255.255.255.255.
                return CheckText(m.host, 15, "redirect host");
            } else {
                return {};
            }
        },
        message);
}

}  // namespace Services::Rooms
