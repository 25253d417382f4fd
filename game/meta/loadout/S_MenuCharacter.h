#pragma once
// One character of the character carousel (and the menu's stage): body, back hand, weapon and
// front hand pictures, the lock of a character not owned, the limited label, the shadow and
// blur of a character not selected, and the button that chooses it.

#include "common/records/CharacterGameInfo.h"
#include "common/records/PlayerDetails.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "game/ui/AnimatedButton.h"

namespace Corvane::Menu {

class CharactersManager;

class S_MenuCharacter : public Engine::Component {
  public:
    Engine::Ref<Engine::Image> bodyImage;
    Engine::Ref<Engine::Image> backHandImage;
    Engine::Ref<Engine::Image> weaponImage;
    Engine::Ref<Engine::Image> frontHandImage;
    Engine::Ref<Engine::GameObject> blurredLines;
    Engine::Ref<Engine::GameObject> shadow;
    Engine::Ref<Engine::GameObject> lockImage;
    Engine::Ref<Engine::GameObject> limitedLabel;
    Engine::Ref<Core::AnimatedButton> characterButton;
    Engine::Ref<CharactersManager> manager;

    void Awake() override;
    void InitCharacter(const Core::PlayerCharactersDetails& details);
    // The pictures of this character holding the weapon.
    void SetCharacterWpnToCurrentWpn(Core::WeaponType weapon);
    void Draw(bool selected, Engine::Color selectedColor, Engine::Color notSelectedColor,
              float selectedSize, float notSelectedSize);
    void SetOwned(bool owned) { _details.isUnlocked = owned; }

    const Core::PlayerCharactersDetails& details() const { return _details; }
    const Core::CharacterGameInfo* info() const { return _info; }

  private:
    void OnClick();

    Core::PlayerCharactersDetails _details;
    const Core::CharacterGameInfo* _info = nullptr;
};

}  // namespace Corvane::Menu
