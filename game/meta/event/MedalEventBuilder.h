#pragma once
// Builds the medal event page, the drawn reward's popup and the results screen's medal
// panel, and registers them.

namespace Engine {
class GameObject;
}

namespace Corvane::Menu {

class MedalEventBuilder {
  public:
    static void Register();
    static Engine::GameObject* BuildEventPage(Engine::GameObject* parent);
    static Engine::GameObject* BuildRewardPopup(Engine::GameObject* parent);
    static Engine::GameObject* BuildEndGameMedalPanel(Engine::GameObject* parent);
};

}  // namespace Corvane::Menu
