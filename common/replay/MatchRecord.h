#pragma once
// One match as it was played, enough to play it again with the same match code: the seeds and
// clocks it started from, both loadouts, the stored values and configuration it read, and every
// input that changed it (each pattern the local player drew, at the frame it took effect). The
// board's random draws come from sources seeded by the record, so they need no entry of their
// own. The outcome is what the recording phone saw when the match ended.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Mirefall::Replay {

enum class EndCause : uint8_t { Unfinished = 0, HitPoints = 1, Time = 2, OpponentLeft = 3 };

const char* EndCauseName(EndCause cause);

// The state a match ended in; a re-simulation must reach exactly this.
struct MatchOutcome {
    int localHp = 0, opponentHp = 0;
    int localKills = 0, opponentKills = 0;
    int localMachines = 0, opponentMachines = 0;  // machines set off at each player's gate
    EndCause endCause = EndCause::Unfinished;
    uint32_t endFrame = 0;     // match frames from the first one to the end
    double lengthSeconds = 0;  // from the match clock's start to the end

    bool LocalWon() const { return localHp > opponentHp; }
    bool operator==(const MatchOutcome&) const = default;
    std::string ToJson() const;
};

// A pattern the local player drew ("" when the stroke matched none), taking effect at `frame`.
struct DrawnPattern {
    uint32_t frame = 0;
    std::string pattern;
    bool operator==(const DrawnPattern&) const = default;
};

// A value as the room service carried it (a message's argument, a property), kept with its
// type so it travels again the same. Values of other kinds are kept as none.
struct RoomValue {
    enum class Type : uint8_t { None = 0, Bool, Byte, Short, Int, Long, Float, Double, Text };
    Type type = Type::None;
    int64_t integer = 0;
    double real = 0.0;
    std::string text;
    bool operator==(const RoomValue&) const = default;

    static RoomValue Of(Type type, int64_t integer) { return {type, integer, 0.0, {}}; }
    static RoomValue Real(Type type, double real) { return {type, 0, real, {}}; }
    static RoomValue Of(std::string text) { return {Type::Text, 0, 0.0, std::move(text)}; }
};

using RoomProperties = std::vector<std::pair<std::string, RoomValue>>;

struct RoomPlayerEntry {
    int32_t actor = 0;
    std::string nickname;
    RoomProperties properties;
    bool operator==(const RoomPlayerEntry&) const = default;
};

// What the room delivered to this phone during the match, at the frame it came in (counted
// from the frame the match was built in).
struct RoomInput {
    enum class Kind : uint8_t { Message = 0, Event = 1, PlayerLeft = 2, Closed = 3 };
    uint32_t frame = 0;
    Kind kind = Kind::Message;
    int32_t sender = 0;  // the actor (of the message, the event, the player who left)
    int32_t stamp = 0;   // a message's server time stamp
    std::string component, method;
    std::vector<RoomValue> args;  // a message's arguments; an event's payload
    uint8_t code = 0;             // an event's code; the cause a connection closed with
    bool operator==(const RoomInput&) const = default;
};

// From this frame on, the room clock the match read ran on from this server time (ms).
struct ClockFix {
    uint32_t frame = 0;
    uint32_t serverMs = 0;
    bool operator==(const ClockFix&) const = default;
};

// A room match's side of the room: the room as this phone found it when the match was built,
// the readiness it had heard of by then, the clock it read, the stamps its own messages ran
// with here and everything the room delivered afterwards.
struct RoomSide {
    std::string roomName;
    RoomProperties roomProperties;
    RoomPlayerEntry local;
    std::vector<RoomPlayerEntry> others;
    bool opponentReady = false;
    double opponentReadyTime = 0.0;
    bool selfReady = false;
    std::vector<ClockFix> clock;
    std::vector<int32_t> ownStamps;  // each own message's stamp less the match clock's then
    std::vector<RoomInput> inputs;
    bool operator==(const RoomSide&) const = default;
};

struct MatchRecord {
    static constexpr uint8_t CurrentVersion = 2;
    static constexpr int FramesPerSecond = 60;
    static constexpr int WeaponCount = 10;

    uint8_t version = CurrentVersion;
    bool roomMatch = false;
    int32_t seed = 0;
    // The runtime's virtual clock: its wall clock at the start and the frames it had run when
    // the match was built (the login and menus before it), so every clock reads as it did.
    int64_t startWallClockTicks = 0;
    uint32_t framesBeforeMatch = 0;

    float matchSeconds = 180.0f;
    int16_t startingHp = 3;
    std::string playerName;
    uint8_t localWeapon = 0;
    uint8_t localWeaponLevel = 1;
    std::optional<uint8_t> botWeapon;  // a fixed bot loadout instead of the drawn one
    uint8_t botWeaponLevel = 1;
    std::optional<std::pair<float, float>> botReaction;
    // The game configuration the match read.
    float botMissRate = 0.0f;
    std::vector<uint16_t> powerUpKillsNeeded;  // per weapon type, WeaponCount of them
    // Stored values the match read (the bot's learning, the cached bot loadout, the room).
    std::vector<std::pair<std::string, std::string>> storedValues;

    std::vector<DrawnPattern> inputs;
    std::optional<MatchOutcome> outcome;

    // Since version 2: the seed of the phone's own random sources (a room match's two phones
    // share the match's seed but not these), and a room match's side of the room.
    int32_t localRandomSeed = 0;
    std::optional<RoomSide> room;

    bool operator==(const MatchRecord&) const = default;
};

}  // namespace Mirefall::Replay
