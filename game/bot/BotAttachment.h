#pragma once
// The one call that puts the bot on a match's opponent side: it adds a "Bot" object under the
// given parent with the bot and its links to the lanes and the shooting, tells the player's
// combo keeper and the end of the match about it, and takes the authored values. The bot
// starts on its own one frame later and plays only in bot matches.
//
//   BotBehaviour* bot = BotAttachment::AttachToOpponentSide(
//       {root, lanes, shooting, &links->session, links->localCombo, links->endSequence});

#include <optional>

#include "game/bot/BotSettings.h"

namespace Engine {
class GameObject;
}

namespace Corvane::Gameplay {

class BotBehaviour;
class BotBehaviour_Tutorial;
class ComboManager;
class IMatchSession;
class LaneManager;
class MatchEndSequence;
class PlayerBehaviour;

struct BotLinks {
    Engine::GameObject* parent = nullptr;  // the match scene's root
    LaneManager* laneManager = nullptr;
    PlayerBehaviour* playerBehaviour = nullptr;
    IMatchSession* session = nullptr;
    ComboManager* learnFrom = nullptr;        // the human player's combo keeper, if it learns
    MatchEndSequence* endSequence = nullptr;  // saves the learning when a bot match ends
    std::optional<BotSettings> settings;      // unset: the authored file
};

class BotAttachment {
  public:
    static BotBehaviour* AttachToOpponentSide(const BotLinks& links);
    // The first-run match's opponent: the same links, but it never learns (learnFrom and
    // endSequence are not told about it) and it misses at the given authored rate.
    static BotBehaviour_Tutorial* AttachTutorialToOpponentSide(const BotLinks& links,
                                                               float botMissRate);
};

}  // namespace Corvane::Gameplay
