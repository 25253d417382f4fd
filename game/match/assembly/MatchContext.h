#pragma once
// Everything a match is built from, typed: the options (seed, loadouts, clock, the room or the
// bot), the data tables, the clock the board runs on, the sounds, and which pieces to build.
// The builder hands each component its collaborators from here once, at build time.

#include <functional>
#include <string_view>

#include "common/records/SharedTypes.h"
#include "game/match/assembly/MatchOptions.h"

namespace Engine {
class GameObject;
}

namespace Corvane::Gameplay {

class INetworkTime;
namespace Scene {
class GameScene;
}
struct MatchTables;

// How the match starts: through the readiness handshake (the real thing), on this phone alone
// once the scene is ready, or when the caller says so.
enum class MatchStart { Handshake, Local, ByHand };

// A whole match has them all; rigs that drive the board by hand leave some out.
struct MatchPieces {
    MatchStart start = MatchStart::Handshake;
    bool drawing = true;   // the drawing area with its recogniser and pattern store
    bool bot = true;       // in a bot match, the bot on the opponent side
    bool powerUps = true;  // the power-up framework
};

struct MatchContext {
    MatchOptions options;
    // Unset: MatchTables::Authored().
    const MatchTables* tables = nullptr;
    // The clock of the board and the messages; unset, the room's in a room match, else the
    // match's own local stand-in.
    INetworkTime* networkTime = nullptr;
    // Kills that charge a weapon's power-up; unset, the game configuration's.
    std::function<int(Core::WeaponType)> powerUpKillsNeeded;
    // Plays a sound effect by name; unset, the match is silent.
    std::function<void(std::string_view)> playSfx;
    int ghostsPerPool = 12;
    int bulletsPerPool = 8;
    MatchPieces pieces;
    // Adds the match scene's coordinator to the board's root; unset, a plain GameScene.
    std::function<Scene::GameScene*(Engine::GameObject& root)> addCoordinator;
};

}  // namespace Corvane::Gameplay
