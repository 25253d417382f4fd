#pragma once
// One portrait on the shop's character page: the character's round picture in a frame that
// marks the selected one, and a tick when the player owns it.

#include <string>

#include "common/records/CharacterGameInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "game/ui/AnimatedButton.h"

namespace Corvane::Menu {

class ShopManager;

class S_ShopCircleCharacter : public Engine::Component {
  public:
    Engine::Ref<Engine::Image> portrait;
    Engine::Ref<Engine::Image> frame;
    Engine::Ref<Engine::GameObject> ownedTick;
    Engine::Ref<Core::AnimatedButton> button;
    Engine::Color defaultFrame = Engine::Color::FromRgb(0x3A3050);
    Engine::Color selectedFrame = Engine::Color::FromRgb(0xF2C14E);

    void Awake() override;
    void InitThisCharacter(const Core::CharacterGameInfo& info, ShopManager* manager);
    void OnClickOnCharacter();
    void OnSelectedCharacter();
    void OnDeselectCharacter();
    void SetCharacterUnlocked();
    bool IsCharacterUnlocked() const { return _isUnlocked; }
    Core::CharacterType ThisCharacterType() const { return _info.characterType; }
    const Core::CharacterGameInfo& info() const { return _info; }

  private:
    Core::CharacterGameInfo _info;
    Engine::Ref<ShopManager> _manager;
    bool _isUnlocked = false;
};

}  // namespace Corvane::Menu
