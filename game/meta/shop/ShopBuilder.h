#pragma once
// Builds the shop popup (character page and premium page) and registers it.

namespace Engine {
class GameObject;
}

namespace Corvane::Menu {

class ShopBuilder {
  public:
    static void Register();
    static Engine::GameObject* BuildShopPopup(Engine::GameObject* parent);
};

}  // namespace Corvane::Menu
