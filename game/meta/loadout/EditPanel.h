#pragma once
// The weapon and character edit panel: opening it puts both carousels into editing with the
// saved loadout chosen; leaving it with a changed choice asks whether to save, and saving
// sends the choice to the web service, whose answer becomes the account's loadout (and so
// the next match's). The panel shows itself when it becomes active and hides itself when it
// closes, so the menu only has to switch it on.

#include <functional>
#include <vector>

#include "common/records/AnswerRecords.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ui/AnimatedButton.h"
#include "game/ui/IEditPanel.h"

namespace Corvane::Menu {

class CharactersManager;
class WeaponManager;

class EditPanel : public Engine::Component, public Core::IEditPanel {
  public:
    Engine::Ref<CharactersManager> charactersManager;
    Engine::Ref<WeaponManager> weaponManager;
    Engine::Ref<Core::AnimatedButton> backButton;
    std::vector<Engine::Ref<Engine::GameObject>> hideWhileEditing;
    // Told when the panel has closed (the menu refreshes its player details).
    std::function<void()> onClosed;
    void SetOnClosed(std::function<void()> closed) override { onClosed = std::move(closed); }

    void Awake() override;
    void Start() override;
    void OnEnable() override;

    void OnClickEditCharacter();
    void OnClickBackFromEditCharacter();
    void CloseEditCharacterPanel();
    bool HasMadeAnyEditChanges() const;
    bool isEditing() const { return _editing; }

  private:
    void SaveChanges();
    void OnSaveSuccess(const Core::MenuEditChangesData& saved);

    bool _started = false;
    bool _editing = false;
};

}  // namespace Corvane::Menu
