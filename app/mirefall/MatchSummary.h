#pragma once
// The one line a person reads after a headless match: who won, by how many hit points, how
// long it took and what the player did, with the seed that plays the same match again.

#include <string>

#include "game/match/assembly/MatchObserver.h"

namespace Mirefall {

// "You won 2-0 against the bot in 1:25: 38 ghosts, 4 combos (seed 7: --seed 7 replays it)";
// the score counts the hit points each side took from `startingHp`.
std::string MatchSummary(const Corvane::Gameplay::MatchReport& report, int startingHp);

}  // namespace Mirefall
