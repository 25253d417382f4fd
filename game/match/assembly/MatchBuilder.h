#pragma once
// Builds a whole match into the active scene from one typed context: the board, the play
// rules, shooting and both characters, the readiness set-up, the drawing area with its
// recogniser, the bot on the opponent side (or the room's other phone), an autoplayer at the
// drawing area when asked, and the power-ups. Each component is handed its collaborators here,
// once; the match then starts on its own. Register() makes "GameScene" build a whole match.

#include "engine/core/Object.h"
#include "game/match/assembly/MatchContext.h"

namespace Engine {
class GameObject;
}
namespace PatternRecognition {
class S_DrawArea;
class S_PatternRecognizer;
}  // namespace PatternRecognition

namespace Corvane::Gameplay {

class Autoplayer;
class BotBehaviour;
class GamePhotonManager;
class GhostSpawner;
class LaneManager;
class MatchEndSequence;
class MatchPlayLinks;
class MatchServices;
class OccultGateManager;
class PlayerBehaviour;
class PlayerCharacter;
class PlayersManager;
namespace Scene {
class GameScene;
}
namespace UI {
class InGameTimer;
}
namespace PowerUps {
class EffectsManager;
}

// Handles to the pieces of a built match (all owned by the scene; unset when not built).
struct MatchScene {
    Engine::GameObject* root = nullptr;
    MatchServices* services = nullptr;
    MatchPlayLinks* play = nullptr;
    Scene::GameScene* gameScene = nullptr;
    LaneManager* lanes = nullptr;
    GhostSpawner* spawner = nullptr;
    PlayersManager* players = nullptr;
    OccultGateManager* gates = nullptr;
    MatchEndSequence* end = nullptr;
    UI::InGameTimer* clock = nullptr;
    PlayerBehaviour* shooting = nullptr;
    PlayerCharacter* localCharacter = nullptr;
    PlayerCharacter* opponentCharacter = nullptr;
    GamePhotonManager* photon = nullptr;
    PatternRecognition::S_PatternRecognizer* recognizer = nullptr;
    PatternRecognition::S_DrawArea* drawArea = nullptr;
    Autoplayer* drawer = nullptr;
    BotBehaviour* bot = nullptr;
    PowerUps::EffectsManager* effects = nullptr;
};

class MatchBuilder {
  public:
    static constexpr const char* SceneName = "GameScene";

    static MatchScene Build(const MatchContext& context);
    static MatchScene Build(const MatchOptions& options);
    // Registers the "GameScene" builder: loading it builds a whole match with this context.
    static void Register(MatchContext context);
};

}  // namespace Corvane::Gameplay
