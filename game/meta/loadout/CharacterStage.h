#pragma once
// The menu's main page shows the player's saved character holding the saved weapon; it
// follows the account whenever the saved loadout changes (a save, a purchase).

#include "common/records/SharedTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ui/ICharacterCarousel.h"

namespace Corvane::Menu {

class S_MenuCharacter;

class CharacterStage : public Engine::Component, public Core::ICharacterCarousel {
  public:
    Engine::Ref<S_MenuCharacter> view;

    void OnEnable() override;
    void Update() override;
    void Refresh();
    void RestoreAfterShop() override { Refresh(); }

  private:
    Core::CharacterType _character = Core::CharacterType::JonesJr;
    Core::WeaponType _weapon = Core::WeaponType::Default;
    bool _shown = false;
};

}  // namespace Corvane::Menu
