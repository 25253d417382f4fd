#pragma once
// Plays one headless bot match on the virtual clock through the real frame loop, with the
// learning bot on the opponent side and an autoplayer of a given skill drawing for the local
// player, and tells how it went. The match's observer also watches what must hold of every
// match: the end comes exactly once, hit points only fall, and once it is over every ghost is
// dead or gone.
//
// The stored settings in use (and so the bot's learning) stay as they are between matches.
//
// With loadouts given, the match carries the power-ups and both players hold those weapons.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "common/records/GameConfiguration.h"
#include "game/match/assembly/MatchObserver.h"
#include "game/match/assembly/MatchTables.h"
#include "game/powerups/PowerUpsBuilder.h"

namespace Balance {

struct BalanceOptions {
    int32_t seed = 1;
    float skill = 0.5f;
    // The bot's delay range in seconds; unset, the authored one.
    std::optional<std::pair<float, float>> botReaction;
    // Unset, no power-ups, or the default weapon on both sides (the plain skill balance).
    std::optional<Corvane::Gameplay::PowerUps::PowerUpLoadouts> loadouts;
    // Given, the match reads this game configuration instead of the authored one.
    std::shared_ptr<const Corvane::Core::GameConfiguration> configuration;
    // Given (loaded once for many matches), the match plays on these tables.
    const Corvane::Gameplay::MatchTables* tables = nullptr;
};

// The match's own report plus what only balance runs look at: the autoplayer's strokes and
// misreads, the bot's shots, delays and learning, and the power-ups of fixed loadouts.
struct BalanceReport : Corvane::Gameplay::MatchReport {
    float skill = 0.0f;
    int misreads = 0;
    int botShots = 0, botMisses = 0, botReplayedDelays = 0, botDefaultDelays = 0;
    int learnedSequences = 0;  // what the bot knew at the end
    bool powerUps = false;     // whether the match carried them
    Corvane::Core::WeaponType localWeapon = Corvane::Core::WeaponType::Default;
    Corvane::Core::WeaponType botWeapon = Corvane::Core::WeaponType::Default;
    int localWeaponLevel = 1, botWeaponLevel = 1;
    Corvane::Gameplay::PowerUps::PowerUpReport powerUpReport;

    std::string ToJson() const;
};

class BalanceMatch {
  public:
    static constexpr double FrameSeconds = 1.0 / 60.0;
    static BalanceReport Play(const BalanceOptions& options);
};

}  // namespace Balance
