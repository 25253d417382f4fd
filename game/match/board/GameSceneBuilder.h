#pragma once
// Builds the board of the "GameScene" scene: one root object carrying GameScene, LaneManager
// and GhostSpawner, a portal container with the four lanes, and one ghost pool per ghost type.
// The match's other systems add their components to the same root.

#include <functional>
#include <memory>
#include <string>

#include "game/match/board/BoardData.h"
#include "game/match/board/LaneManager.h"

namespace Engine {
class GameObject;
class Scene;
}  // namespace Engine

namespace Corvane::Gameplay {

class INetworkTime;
namespace Scene {
class GameScene;
}

struct GameSceneOptions {
    // Where the board's data files are; empty means BoardDataLoader::DefaultFolder().
    std::string boardDataFolder;
    // The lane pattern catalogue, read when the scene is built.
    std::function<LanePatternCatalogue()> patternCatalogue;
    INetworkTime* networkTime = nullptr;  // null: the local stand-in clock
    // Starts the match locally once the scene is ready (no room handshake in the scene).
    bool startLocally = true;
    int ghostsPerPool = 12;
    // Adds the scene's coordinator to the root; unset, a plain GameScene (a scene with another
    // start, such as the first-run match, brings its own kind).
    std::function<Scene::GameScene*(Engine::GameObject& root)> addCoordinator;
};

class GameSceneBuilder {
  public:
    // Builds the board into a scene (or the active one); returns the root object.
    static Engine::GameObject* Build(const GameSceneOptions& options);
    static Engine::GameObject* Build(const GameSceneOptions& options, const BoardData& data);
    // The template every ghost pool copies.
    static Engine::GameObject* MakeGhost(Engine::GameObject* parent);
};

}  // namespace Corvane::Gameplay
