/*
 * Builds the match through MatchBuilder with its coordinator swapped and its own bot turned off,
 * then adds the panels' canvas and the tutorial bot. Register makes the same build run whenever
 * the scene is loaded.
 */
#include "game/tutorial/match/TutorialMatchBuilder.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/bot/BotAttachment.h"
#include "game/bot/BotBehaviour_Tutorial.h"
#include "game/match/play/MatchPlayLinks.h"
#include "game/match/play/PlayersManager.h"
#include "game/tutorial/match/TutorialGameManager.h"
#include "game/ui/UiPrefabs.h"

namespace Corvane::Gameplay {

TutorialMatchScene TutorialMatchBuilder::Build(MatchContext context) {
    // The context is a copy, so these changes do not reach the caller's.
    context.pieces.bot = false;
    context.addCoordinator = [](Engine::GameObject& root) -> Scene::GameScene* {
        return root.AddComponent<Scene::TutorialGameManager>();
    };
    TutorialMatchScene t;
    t.match = MatchBuilder::Build(context);
    MatchScene& m = t.match;
    t.manager = dynamic_cast<Scene::TutorialGameManager*>(m.gameScene);
    t.canvas = Core::UiPrefabs::BuildCanvas("TutorialCanvas", CanvasSortingOrder, m.root);
    if (t.manager) t.manager->canvasParent = t.canvas;

    std::string opponent = Engine::PlayerPrefs::GetString("CachedBotName");
    if (m.players) m.players->SetOpponentName(opponent.empty() ? DefaultOpponentName : opponent);

    // With a room in the options, or without the lanes, shooting or play parts, no bot is attached
    // and t.bot stays null.
    if (!context.options.room && m.lanes && m.shooting && m.play) {
        BotLinks links;
        links.parent = m.root;
        links.laneManager = m.lanes;
        links.playerBehaviour = m.shooting;
        links.session = &m.play->session;
        BotSettings pace;
        pace.minReactionTime = MinReactionTime;
        pace.maxReactionTime = MaxReactionTime;
        // A reaction range in the options replaces the authored 1.8 to 3.2 as a pair.
        if (context.options.botReaction) {
            pace.minReactionTime = context.options.botReaction->first;
            pace.maxReactionTime = context.options.botReaction->second;
        }
        links.settings = pace;
        t.bot = BotAttachment::AttachTutorialToOpponentSide(links, BotMissRate);
        Engine::Ref<PlayersManager> players(m.players);
        // The name is asked for at each call, so a later change is seen; once the players are gone
        // it is empty.
        t.bot->playerManagerInst = [players] {
            return players ? players->GetOpponentName() : std::string();
        };
        m.bot = t.bot;
    }
    return t;
}

void TutorialMatchBuilder::Register(MatchContext context,
                                    std::function<void(TutorialMatchScene&)> onBuilt) {
    // Each load builds from the captured context, which Build copies again, so nothing carries
    // over between loads. The struct given to onBuilt is a local: a receiver may copy its pointers
    // but must not keep its address.
    Engine::SceneManager::Register(SceneName, [context, onBuilt](Engine::Scene&) {
        TutorialMatchScene built = Build(context);
        if (onBuilt) onBuilt(built);
    });
}

}  // namespace Corvane::Gameplay
