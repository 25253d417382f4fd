#pragma once
// The weapon part of the balance report: every power-up weapon, at each level asked for, plays
// against the default weapon with the weapon on either side (the autoplayer holding it
// against the bot with the default one, and the reverse), over the same seeds. What counts is
// how often the weapon's holder wins, with a confidence interval so that two weapons are only
// called different when their intervals say so. The matches are spread over worker processes,
// each with stored settings of its own; every match starts with nothing learned, so the
// results do not depend on how the matches are split.
//
// 200 seeds a side is the default because it keeps the 95% interval of a side's win rate
// within about 7 points and that of both sides together within about 5, which tells a weapon
// at 50% from one at 60%; the whole report then takes well under a minute on eight cores.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/records/SharedTypes.h"
#include "tools/balance/BalanceMatch.h"

namespace Balance {

// One pairing: `weapon` at `level` on one side, the default weapon at level 1 on the other.
// The default weapon against itself is the reference every other row is read against.
struct WeaponCase {
    Corvane::Core::WeaponType weapon = Corvane::Core::WeaponType::Default;
    int level = 1;
    bool weaponOnLocal = true;  // the autoplayer holds it; otherwise the bot does
};

// One match seen from the weapon holder's side.
struct WeaponOutcome {
    int32_t caseIndex = 0;
    int32_t seed = 0;
    int8_t result = 0;  // 1 the holder won, 0 a draw, -1 the holder lost
    bool finished = true;
    bool invariantsHeld = true;
    int32_t powerUpsStarted = 0;  // by the holder
    int32_t ghostsRemoved = 0;    // by the holder's power-ups
    float lengthSeconds = 0.0f;
};

// A win rate with its Wilson score interval; a draw counts as half a win.
struct WinRate {
    double rate = 0.0, low = 0.0, high = 0.0;
};

struct WeaponTally {
    int matches = 0, wins = 0, draws = 0, losses = 0, unfinished = 0, invariantFailures = 0;
    long powerUpsStarted = 0, ghostsRemoved = 0;
    double lengthSeconds = 0.0;

    void Add(const WeaponOutcome& outcome);
    void Add(const WeaponTally& other);
    WinRate Rate(double z = 1.96) const;
};

struct WeaponRunOptions {
    std::vector<Corvane::Core::WeaponType> weapons;  // empty: every power-up weapon
    std::vector<int> levels{1, 5};
    int seeds = 200;
    int32_t firstSeed = 1;
    float skill = 0.5f;
    std::optional<std::pair<float, float>> botReaction;
    std::shared_ptr<const Corvane::Core::GameConfiguration> configuration;  // unset: authored
    int jobs = 1;          // worker processes; 1 plays every match in this process
    std::string jsonFile;  // given, one line per match is written there
};

struct WeaponRunResult {
    std::vector<WeaponCase> cases;
    std::vector<WeaponTally> tallies;  // one per case
    std::string error;                 // set when a worker failed; the tallies are then partial
    bool ok() const { return error.empty(); }
};

class WeaponBalance {
  public:
    // The reference case first (the default weapon on both sides), then for every weapon and
    // level the autoplayer holding it and the bot holding it.
    static std::vector<WeaponCase> Cases(const std::vector<Corvane::Core::WeaponType>& weapons,
                                         const std::vector<int>& levels);
    static BalanceOptions OptionsFor(const WeaponCase& c, int32_t seed, float skill);
    static WeaponOutcome Outcome(int32_t caseIndex, const WeaponCase& c,
                                 const BalanceReport& report);
    static WinRate Wilson(double wins, int matches, double z = 1.96);

    static WeaponRunResult Run(const WeaponRunOptions& options);
    // The table of win rates against the default weapon, one row per weapon and level.
    static std::string Table(const WeaponRunResult& result, float skill);
};

}  // namespace Balance
