/*
 * Plays one tutorial match from start to finish on a virtual clock and collects the results. Play
 * seeds the random generators, stores the room name and registers the UI templates before the
 * scene is built. It then steps frames until the manager reports the match ongoing, hands over to
 * MatchObserver::PlayOut, and last reads the bot's count and the stored phase. ToJson wraps these
 * values around the match's own JSON.
 */
#include "game/tutorial/match/TutorialMatchRun.h"

#include <cstdio>

#include "engine/core/EngineRandom.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/bot/BotBehaviour_Tutorial.h"
#include "game/match/board/GameScene.h"
#include "game/recognition/PatternsUtils.h"
#include "game/tutorial/S_TutorialPlugin.h"
#include "game/tutorial/TutorialPanelAutopilot.h"
#include "game/tutorial/match/TutorialGameManager.h"
#include "game/tutorial/match/TutorialMatchBuilder.h"
#include "game/ui/UiPrefabs.h"

namespace Corvane::Gameplay {

std::string TutorialMatchReport::ToJson() const {
    char text[256];
    // The format stops after the "match" key; match.ToJson() supplies its value and the last brace
    // closes the outer object. snprintf cuts the text at 255 characters, so added fields must
    // still fit.
    std::snprintf(text, sizeof text,
                  "{\"scene\": \"%s\", \"panelsClosedAt\": %.2f, \"matchStartedAt\": %.2f, "
                  "\"tutorialPhase\": %d, \"tutorialBotShots\": %d, \"match\": ",
                  TutorialMatchBuilder::SceneName, panelsClosedAt, ongoingAt, storedPhase,
                  botShots);
    return std::string(text) + match.ToJson() + "}";
}

TutorialMatchReport TutorialMatchRun::Play(const MatchOptions& options) {
    TutorialMatchReport report;
    report.match.seed = options.seed;
    // Declared before the context and the scene references, so it is destroyed after them.
    Engine::Runtime runtime(std::make_unique<Engine::VirtualClock>());
    auto seedBits = static_cast<uint32_t>(options.seed);
    Engine::EngineRandom::InitState(seedBits);
    // The XOR starts the recogniser from a different value than the engine generator, while both
    // still follow from options.seed.
    PatternRecognition::PatternsUtils::SeedRandom(seedBits ^ 0x9E3779B9u);
    Engine::PlayerPrefs::SetString("PhotonId", Scene::TutorialGameManager::TutorialRoom);
    Core::UiPrefabs::RegisterAll();

    MatchContext context;
    context.options = options;
    TutorialMatchScene t = TutorialMatchBuilder::Build(context);
    auto* pilot = Engine::GameObject::Create("TutorialPanelAutopilot");
    pilot->AddComponent<Core::TutorialPanelAutopilot>();

    // Up to the start of the match: the panels, then the usual start-up.
    Engine::Ref<Scene::TutorialGameManager> manager(t.manager);
    runtime.RunWhile(
        [&] {
            // The test for a negative value keeps the first frame's time; later frames leave it
            // alone.
            if (manager && manager->StartUpBegun() && report.panelsClosedAt < 0.0)
                report.panelsClosedAt = Engine::Time::timeAsDouble();
            return manager && !manager->GameOngoing();
        },
        120.0, MatchObserver::FrameSeconds);
    // The wait can also end because the manager is gone, so the state is checked again; -1 marks a
    // match that never began and skips PlayOut.
    report.ongoingAt = manager && manager->GameOngoing() ? Engine::Time::timeAsDouble() : -1.0;
    if (report.ongoingAt >= 0.0) MatchObserver::PlayOut(t.match, report.match);
    if (t.bot) report.botShots = t.bot->ghostKilled;
    report.storedPhase = Engine::PlayerPrefs::GetInt(Core::S_TutorialPlugin::StoredPhaseKey, 0);
    Scene::GameScene::B = false;
    return report;
}

}  // namespace Corvane::Gameplay
