#pragma once
// Adds the play rules to a built match board: hit points, both gates with their machines, the
// combo managers and bar, the sent-over flights, the countdown and match clock, the end of the
// match; and links them to the board's hand-over points (barrier hits, countdown, sent-over
// ghosts, the end's upload) and to one message router.

#include <cstdint>
#include <string>

#include "game/match/board/INetworkTime.h"
#include "game/match/play/IBotLearning.h"
#include "game/match/play/IMatchDialogs.h"
#include "game/match/play/IMatchMessageSender.h"
#include "game/match/play/IScoreUploadClient.h"
#include "game/match/play/MatchPlayLinks.h"

namespace Engine {
class GameObject;
}

namespace Corvane::Gameplay {

struct MatchPlayOptions {
    INetworkTime* networkTime = nullptr;              // null: the local stand-in clock
    IMatchMessageSender* networkSender = nullptr;     // null: messages stay on this phone
    IScoreUploadClient* scoreUploadClient = nullptr;  // null: no web-service client
    IMatchDialogs* dialogs = nullptr;
    IBotLearning* botBehaviour = nullptr;
    std::string localPlayerName;
    int16_t playerStartingHp = 3;
    int gateHealth = 3;
    float inGameTimeInSec = 180.0f;
    float sendOverFlightSeconds = 1.2f;  // the flight effect's length, stay included
    float sendOverStaySeconds = 0.3f;
    // Lay out the gates and set the hit points when spawning starts, unless the match set-up
    // has already done so (the board's local starter does not).
    bool commenceWithSpawning = true;
};

class MatchPlayBuilder {
  public:
    // root: the board's root object (GameScene, LaneManager, GhostSpawner on it).
    static MatchPlayLinks* AddTo(Engine::GameObject* root, const MatchPlayOptions& options = {});
};

}  // namespace Corvane::Gameplay
