#pragma once
// Builds the first-run match ("TutorialGameScene"): the whole match of a bot match, with the
// tutorial coordinator in place of the ordinary one, the scripted tutorial bot on the opponent
// side in place of the learning one, and a canvas for the overlay's panels. Its authored
// values (the bot's pace and miss rate) live here.

#include <functional>

#include "game/match/assembly/MatchBuilder.h"
#include "game/match/assembly/MatchContext.h"

namespace Engine {
class GameObject;
}

namespace Corvane::Gameplay {

class BotBehaviour_Tutorial;
namespace Scene {
class TutorialGameManager;
}

struct TutorialMatchScene {
    MatchScene match;
    Scene::TutorialGameManager* manager = nullptr;
    BotBehaviour_Tutorial* bot = nullptr;
    Engine::GameObject* canvas = nullptr;
};

class TutorialMatchBuilder {
  public:
    static constexpr const char* SceneName = "TutorialGameScene";
    static constexpr const char* DefaultOpponentName = "Tutorial";
    // A new player's pace: slower than the ordinary bot, and a quarter of its shots let pass.
    static constexpr float MinReactionTime = 1.8f;
    static constexpr float MaxReactionTime = 3.2f;
    static constexpr float BotMissRate = 25.0f;
    // The panels show over the match's screen, under its results and the overlay itself.
    static constexpr int CanvasSortingOrder = 400;

    static TutorialMatchScene Build(MatchContext context);
    // Registers the "TutorialGameScene" builder; onBuilt sees every built match (the app hands
    // it its score upload and its screen there).
    static void Register(MatchContext context,
                         std::function<void(TutorialMatchScene&)> onBuilt = {});
};

}  // namespace Corvane::Gameplay
