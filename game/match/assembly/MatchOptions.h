#pragma once
// What a match is played with: the seed, who draws for the local player and how well, both
// loadouts, the clock and hit points, and the room it is played over (none: a bot match).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "common/records/SharedTypes.h"

namespace Engine::Rooms {
class RoomClient;
}

namespace Corvane::Gameplay {

class GlobalPun;

struct MatchOptions {
    int32_t seed = 1;      // room creation stamp and the local random sources
    float skill = 0.5f;    // the autoplayer's, 0 to 1
    bool autoplay = true;  // someone draws for the local player
    Corvane::Core::WeaponType localWeapon = Corvane::Core::WeaponType::Default;
    int localWeaponLevel = 1;
    // Given, the bot carries this weapon at botWeaponLevel instead of its drawn loadout.
    std::optional<Corvane::Core::WeaponType> botWeapon;
    int botWeaponLevel = 1;
    int16_t startingHp = 3;  // more makes the match run to its clock (benchmarks)
    // The bot's delay range in seconds; unset, the authored one (balance experiments).
    std::optional<std::pair<float, float>> botReaction;
    float matchSeconds = 180.0f;  // the match clock
    std::string playerName = "Player";
    // A match against the other phone of the room this connection is in (it must outlive the
    // match); unset, a bot match.
    Engine::Rooms::RoomClient* room = nullptr;
    // The readiness listener of this phone; unset, the app's instance.
    GlobalPun* globalPun = nullptr;
};

}  // namespace Corvane::Gameplay
