#pragma once
// Builds the tutorial overlay (its own canvas above every scene's, kept across scene loads):
// the full-screen blocker with its hole, the hole's gold outline, the hand pointer with its
// animations, and the overlay component wired to them; and registers the five explanation
// panels under their resource paths. Each panel is a popup window whose message is typed out;
// its button closes it once the message has been read.

#include <memory>

#include "engine/ui/AnimatorController.h"

namespace Engine {
class GameObject;
}

namespace Corvane::Core {

class S_TutorialPlugin;

class TutorialOverlayBuilder {
  public:
    static constexpr int SortingOrder = 800;  // above the scenes, below the message box
    static constexpr const char* Tutorial1Panel1 = "Tutorial/Tutorial1Panel1";
    static constexpr const char* Tutorial1Panel2 = "Tutorial/Tutorial1Panel2";
    static constexpr const char* Tutorial2Panel = "Tutorial/Tutorial2Panel";
    static constexpr const char* Tutorial3Panel = "Tutorial/Tutorial3Panel";
    static constexpr const char* EndTutorialPanel = "Tutorial/EndTutorialPanel";
    static constexpr const char* HandSprite = "Sprites/UI/Tutorial/Hand.svg";

    // The overlay's object is the root of its own canvas; a second overlay removes itself.
    static S_TutorialPlugin* Build();
    // The panel templates (idempotent).
    static void RegisterPanels();
    static Engine::GameObject* BuildPanel(Engine::GameObject* parent, const char* name,
                                          const char* messageTerm, const char* buttonTerm);
    static std::shared_ptr<const Engine::AnimatorController> PointerAnimations();
};

}  // namespace Corvane::Core
