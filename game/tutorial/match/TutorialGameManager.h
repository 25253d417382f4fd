#pragma once
// Coordinator of the first-run match: the match scene's coordinator with another start. Before
// the match begins it puts the tutorial overlay on the scene's canvas and shows its first
// phase, two explanation panels; only when the player has closed the second one does the
// usual start-up run (the scene transition, then the room handler, then the countdown). A
// scene entered outside the tutorial road (no stored tutorial room) shows nothing and never
// starts. When the match is over the overlay is set to lead on through the menu.

#include <functional>

#include "engine/core/Object.h"
#include "game/match/board/GameScene.h"

namespace Engine {
class GameObject;
}
namespace Corvane::Core {
class S_TutorialPlugin;
}

namespace Corvane::Gameplay::Scene {

class TutorialGameManager : public GameScene {
  public:
    static constexpr const char* TutorialRoom = "Tutorial match";

    // The overlay template, made when no overlay exists yet; unset, the authored one.
    std::function<Core::S_TutorialPlugin*()> overlayTemplate;
    // Where the overlay's panels are made: this scene's canvas.
    Engine::Ref<Engine::GameObject> canvasParent;

    void Awake() override;
    void Start() override;
    void Update() override;

    // The second panel has been closed and the usual start-up is under way.
    bool StartUpBegun() const { return _startUpBegun; }

  private:
    void BeginStartUp();

    bool _startUpBegun = false;
    bool _sawOngoing = false;
    bool _handedToMenu = false;
};

}  // namespace Corvane::Gameplay::Scene
