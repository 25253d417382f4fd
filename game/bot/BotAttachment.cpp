/*
 * Builds the bot's object under the match root and wires it to the lanes, the shooting and the
 * session. Both entry points share AddBot; the ordinary bot is then also handed to the combo
 * keeper and the end sequence, while the tutorial bot only gets its miss rate.
 */
#include "game/bot/BotAttachment.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/bot/BotBehaviour.h"
#include "game/bot/BotBehaviour_Tutorial.h"
#include "game/bot/LaneManagerBotLanes.h"
#include "game/bot/PlayerBehaviourBotShooter.h"
#include "game/match/play/ComboManager.h"
#include "game/match/play/MatchEndSequence.h"

namespace Corvane::Gameplay {

namespace {
// Keeps the bot's adapters alive exactly as long as the bot's object.
class BotSceneLinks final : public Engine::Component {
  public:
    // The bot holds plain pointers to these two members, so they must stay in place while it runs.
    LaneManagerBotLanes lanes;
    PlayerBehaviourBotShooter shooter;
};

template <class T>
T* AddBot(const BotLinks& links) {
    auto* object = Engine::GameObject::Create("Bot", links.parent);
    auto* adapters = object->AddComponent<BotSceneLinks>();
    adapters->lanes = LaneManagerBotLanes(links.laneManager);
    adapters->shooter = PlayerBehaviourBotShooter(links.playerBehaviour);
    // The bot's loop waits a frame before reading its links, so the assignments below are in time
    // even if OnEnable runs inside this call.
    auto* bot = object->AddComponent<T>();
    BotSettings settings = links.settings ? *links.settings : BotSettings::LoadDefault();
    bot->minReactionTime = settings.minReactionTime;
    bot->maxReactionTime = settings.maxReactionTime;
    bot->laneManager = &adapters->lanes;
    bot->playerBehaviour = &adapters->shooter;
    bot->gameScene = links.session;
    return bot;
}
}  // namespace

BotBehaviour* BotAttachment::AttachToOpponentSide(const BotLinks& links) {
    auto* bot = AddBot<BotBehaviour>(links);
    if (links.learnFrom) links.learnFrom->botBehaviour = bot;
    if (links.endSequence) links.endSequence->botBehaviour = bot;
    return bot;
}

BotBehaviour_Tutorial* BotAttachment::AttachTutorialToOpponentSide(const BotLinks& links,
                                                                   float botMissRate) {
    auto* bot = AddBot<BotBehaviour_Tutorial>(links);
    // Stays as set, because the tutorial loop never runs SetUpLoop, which overwrites the rate.
    bot->botMissRate = botMissRate;
    return bot;
}

}  // namespace Corvane::Gameplay
