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

struct MatchRecord {
    static constexpr uint8_t CurrentVersion = 1;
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

    bool operator==(const MatchRecord&) const = default;
};

}  // namespace Mirefall::Replay
