#pragma once
// One named message between the two phones of a match, as the play rules send and receive it:
// the handler's name and its typed arguments, plus what the room service stamps on delivery
// (the sender and the 32-bit millisecond server time stamp).

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace Corvane::Gameplay {

// The typed values a match message may carry (bool, byte, short, int on the wire).
using MessageArg = std::variant<bool, uint8_t, int16_t, int32_t>;

enum class MessageTarget {
    All,     // both phones; the sender's own copy runs at once with the same stamp
    Others,  // the other phone only
};

struct MatchMessage {
    std::string name;
    std::vector<MessageArg> args;
};

struct MessageInfo {
    bool hasSender = false;       // false for messages made up locally (the bot's)
    bool senderIsLocal = false;   // the sender is this phone's player
    int32_t serverTimestamp = 0;  // milliseconds, wraps around

    // The stamp on the network clock: the stamp read as unsigned milliseconds.
    double SentTimeSeconds() const {
        return static_cast<double>(static_cast<uint32_t>(serverTimestamp)) / 1000.0;
    }
};

}  // namespace Corvane::Gameplay
