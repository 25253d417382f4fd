#pragma once
// The chest page: every slot view, the rule that only one chest of the account unlocks at a
// time, and the info popup of the chest the player taps (or, on entering the page, of the
// first chest the player can act on). It reads the account from the account manager and
// rebuilds its slots from it after every change.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ui/IMenuPage.h"
#include "game/ui/IconTables.h"

namespace Corvane::Core {
class BaseScene;
}

namespace Corvane::Menu {

class S_Chest;

class ChestManager : public Engine::Component, public Core::IMenuPage {
  public:
    // In the menu's row the page is entered when the menu shows it, not when it is made.
    void OnMenuPageShown(bool shown) override;
    std::vector<Engine::Ref<S_Chest>> chestArray;  // slot 0, 1, 2 ... in order
    Engine::Ref<Engine::GameObject> noChestAvailableHeader;
    Engine::Ref<Core::BaseScene> menuScene;  // found on first use when unset

    bool IsUnlockingChest = false;
    bool IsAtChestScreen = false;

    void Start() override;
    // The page shows itself when it becomes active and stops when it is hidden.
    void OnEnable() override;
    void OnDisable() override;

    void InitChestInfo();
    void OnSwitchToChestPanel();
    void OnSwitchAwayFromChestPanel();
    void CheckAndOpenPopupInfo();
    void OpenChestPopupInfo(S_Chest* slot);
    Core::BaseScene* GetMenuSceneInst();
    const std::vector<Core::ChestIconGroup>& GetAllChestGameIcon() const;

  private:
    bool _started = false;
    bool _hosted = false;  // by the menu, which says when the page is shown
};

}  // namespace Corvane::Menu
