#pragma once
// The character carousel of the edit panel: every character of the account, the one the
// player has chosen in the panel (not yet saved), and the resting state in which only the
// equipped character shows. Every view carries the saved weapon, even while another weapon
// is chosen in the panel.

#include <optional>
#include <vector>

#include "common/records/SharedTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Color.h"
#include "game/ui/AnimatedButton.h"
#include "game/ui/ICharacterCarousel.h"

namespace Corvane::Menu {

class S_MenuCharacter;

class CharactersManager : public Engine::Component, public Core::ICharacterCarousel {
  public:
    using ViewMaker = std::function<S_MenuCharacter*(Engine::GameObject* content)>;

    Engine::Ref<Engine::GameObject> content;  // the carousel's items
    ViewMaker makeView;
    Engine::Ref<Core::AnimatedButton> previousArrow;
    Engine::Ref<Core::AnimatedButton> nextArrow;
    Engine::Ref<Engine::GameObject> arrowGroup;
    Engine::Ref<Engine::GameObject> equipIndicator;
    Engine::Ref<Engine::GameObject> equipTick;
    Engine::Color selectedCharacterColor = Engine::Color::white();
    Engine::Color notSelectedCharacterColor = Engine::Color(0.35f, 0.35f, 0.4f, 1.0f);
    float selectedCharacterSize = 1.0f;
    float notSelectedCharacterSize = 0.8f;

    std::vector<Engine::Ref<S_MenuCharacter>> menuCharacters;
    int currentScrollIndex = 0;
    Core::CharacterType cachedEquippedCharType = Core::CharacterType::JonesJr;
    Core::CharacterType equippedCharacter = Core::CharacterType::JonesJr;
    Engine::Ref<S_MenuCharacter> selectedMenuCharacter;
    bool isEditMode = false;

    void Awake() override;
    void InitPlayerCharacters();
    void OnEnterEditMode();
    void OnLeaveEditMode(bool snapToIndex = true);
    void TemporaryEquipCharacter(Core::CharacterType type);
    void OnPreCompleteSnap(int index);
    S_MenuCharacter* GetSelectedCharacter() const { return selectedMenuCharacter.get(); }
    Core::CharacterType GetCachedCharacterType() const { return cachedEquippedCharType; }
    // Back from the shop: the views follow the account again (a character bought is owned and
    // equipped), at rest without snapping, the content where it stood when it was made. An
    // open edit panel stays in editing.
    void RestoreAfterShop() override;

  private:
    void SetArrows();
    void ShowOnly(int index);
    void DrawAll();
    void WeaponsOnAllViews();
    void HandleEquippedCharacterIndicator();
    void Step(int by);
    void RememberRestPosition();

    std::optional<Engine::Vector2> _contentRestPosition;
};

}  // namespace Corvane::Menu
