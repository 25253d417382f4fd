#pragma once
// Builds the edit panel (character and weapon carousels with the weapon's information and
// upgrade) and the main page's character stage, and registers them under their paths.

namespace Engine {
class GameObject;
}

namespace Corvane::Menu {

class S_MenuCharacter;

class LoadoutBuilder {
  public:
    static void Register();
    static Engine::GameObject* BuildEditPanel(Engine::GameObject* parent);
    static Engine::GameObject* BuildCharacterStage(Engine::GameObject* parent);
    // One character figure (body, hands, weapon) in a box of the given height.
    static S_MenuCharacter* BuildCharacterView(Engine::GameObject* parent, float height);
};

}  // namespace Corvane::Menu
