#pragma once
// Builders of the UI framework's own objects: the message box, the loading panel, the loading
// screen between scenes (registered under "Popups/SceneLoadingTransition"), pop-up labels,
// a plain popup window and the game's button. CreateCommonServices makes the long-lived ones
// (message box, loading panel, audio manager and music player) for the first scene.

#include <string>

namespace Engine {
class GameObject;
class Text;
}  // namespace Engine

namespace Corvane::Core {

class AnimatedButton;

class UiPrefabs {
  public:
    static constexpr int MessagerSortingOrder = 900;
    static constexpr int LoadingPanelSortingOrder = 950;
    static constexpr int TransitionSortingOrder = 1000;
    static constexpr float BlockerAlpha = 0.6f;

    // Registers the loading screen's template (idempotent).
    static void RegisterAll();
    // Message box, loading panel, audio manager and "BackgroundMusic", each kept across scenes.
    static void CreateCommonServices();

    static Engine::GameObject* BuildMessager(Engine::GameObject* parent);
    static Engine::GameObject* BuildLoadingPanel(Engine::GameObject* parent);
    static Engine::GameObject* BuildSceneLoadingTransition(Engine::GameObject* parent);
    static Engine::GameObject* BuildInGameText(Engine::GameObject* parent);
    // A full-screen popup: dimmed backdrop, a centred window, the standard open and close
    // animation (or none), and a Popup component.
    static Engine::GameObject* BuildPopupWindow(Engine::GameObject* parent, const std::string& name,
                                                bool animated = true);
    // A root canvas object that scales with the screen.
    static Engine::GameObject* BuildCanvas(const std::string& name, int sortingOrder,
                                           Engine::GameObject* parent = nullptr);
    // The game's button with a label bound to a localisation term.
    static AnimatedButton* BuildButton(Engine::GameObject* parent, const std::string& name,
                                       const std::string& labelTerm);
    static Engine::Text* BuildLabel(Engine::GameObject* parent, const std::string& name,
                                    float fontSize);
};

}  // namespace Corvane::Core
