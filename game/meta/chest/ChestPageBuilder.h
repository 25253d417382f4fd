#pragma once
// Builds the chest page (four slots and the no-chest header), the chest's info popup, the
// reveal popup and its card, and registers them under their resource paths.

namespace Engine {
class GameObject;
}

namespace Corvane::Menu {

class ChestPageBuilder {
  public:
    static constexpr int Slots = 4;

    static void Register();
    static Engine::GameObject* BuildChestPage(Engine::GameObject* parent);
    static Engine::GameObject* BuildChestInfoPopup(Engine::GameObject* parent);
    static Engine::GameObject* BuildOpenChestPopup(Engine::GameObject* parent);
    static Engine::GameObject* BuildRewardCard(Engine::GameObject* parent);
};

}  // namespace Corvane::Menu
