#pragma once
// A small stand-in for the menu, for trying the tutorial overlay on its own ("TutorialHost"):
// the chest, play and edit buttons, a chest popup with its unlock and open buttons and an edit
// panel with its weapon shop tab, named as the forced walk's steps name the menu's controls.
// Its buttons make the phase calls the real screens make. "TutorialWalk" is the same scene
// walking itself through the phases with taps through the event system (the screenshots).

#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace Engine {
class GameObject;
}

namespace Corvane::Core {

class TutorialHostScene : public Engine::Component {
  public:
    static constexpr const char* SceneName = "TutorialHost";
    static constexpr const char* WalkSceneName = "TutorialWalk";
    // The chest page checks its chests this long after the reveal.
    static constexpr float RevealSeconds = 1.0f;

    static void Register();
    // Builds the scene into the active one; returns its host.
    static TutorialHostScene* Build(bool walkBySelf);

    Engine::Ref<Engine::GameObject> canvas;
    Engine::Ref<Engine::GameObject> chestPopup;
    Engine::Ref<Engine::GameObject> editPanel;
    bool walkBySelf = false;
    float walkStepSeconds = 1.5f;
    // Presses that reached each control, by object name.
    std::map<std::string, int> presses;

    void Start() override;
    void Pressed(const std::string& control);
    Engine::GameObject* Control(const std::string& name) const;

  private:
    Engine::Coroutine IeReveal();
    Engine::Coroutine IeWalk();
};

}  // namespace Corvane::Core
