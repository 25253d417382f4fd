#pragma once
// Builders of the menu's popups, registered under their paths: "Popups/FindingMatchPopup",
// "Popups/NewsPopup", "Popups/LeaderboardPopup" and "Popups/SettingsPopup".

namespace Engine {
class GameObject;
}

namespace Corvane::Menu {

class MenuPopupBuilders {
  public:
    static void RegisterAll();
    static Engine::GameObject* BuildFindingMatchPopup(Engine::GameObject* parent);
    static Engine::GameObject* BuildNewsPopup(Engine::GameObject* parent);
    static Engine::GameObject* BuildNewsEntry(Engine::GameObject* parent);
    static Engine::GameObject* BuildLeaderboardPopup(Engine::GameObject* parent);
    static Engine::GameObject* BuildLeaderboardEntry(Engine::GameObject* parent);
    static Engine::GameObject* BuildSettingsPopup(Engine::GameObject* parent);
};

}  // namespace Corvane::Menu
