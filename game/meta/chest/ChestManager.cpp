/*
 * Decides when the chest page counts as shown, refills its slot views from the account and opens
 * the info popup for one of them. Start, OnEnable or the menu's OnMenuPageShown lead into
 * OnSwitchToChestPanel, which picks a chest through CheckAndOpenPopupInfo. IsAtChestScreen gates
 * the popup work, so it has to be set before that call.
 */
#include "game/meta/chest/ChestManager.h"

#include "engine/core/GameObject.h"
#include "game/account/AccountManager.h"
#include "game/meta/MetaUi.h"
#include "game/meta/chest/ChestInfoPopup.h"
#include "game/meta/chest/S_Chest.h"
#include "game/tutorial/S_TutorialPlugin.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/ui/BaseScene.h"
#include "game/ui/IconsCentre.h"
#include "game/ui/PopupPaths.h"

namespace Corvane::Menu {

void ChestManager::Start() {
    _started = true;
    InitChestInfo();
    if (!_hosted && gameObject().activeInHierarchy()) OnSwitchToChestPanel();
}

// The first call hands control to the menu for good: OnEnable then no longer enters the page.
// Before Start has run, the refill is left to Start.
void ChestManager::OnMenuPageShown(bool shown) {
    _hosted = true;
    if (shown && !IsAtChestScreen) {
        if (_started) InitChestInfo();
        OnSwitchToChestPanel();
    } else if (!shown && IsAtChestScreen) {
        OnSwitchAwayFromChestPanel();
    }
}

// An enable before Start does nothing, because Start fills and enters the page itself.
void ChestManager::OnEnable() {
    if (_started && !_hosted) {
        InitChestInfo();
        OnSwitchToChestPanel();
    }
}

void ChestManager::OnDisable() {
    OnSwitchAwayFromChestPanel();
}

Core::BaseScene* ChestManager::GetMenuSceneInst() {
    if (!menuScene) menuScene = MetaUi::FindScene(gameObject());
    return menuScene.get();
}

const std::vector<Core::ChestIconGroup>& ChestManager::GetAllChestGameIcon() const {
    return Core::IconsCentre::Instance().GetChestIconGroups();
}

void ChestManager::InitChestInfo() {
    const auto& account = SDK::AccountManager::Instance()->GetAccountDetails();
    IsUnlockingChest = false;
    if (account)
        for (const auto& chest : account->playerChests)
            if (!chest.isOpened && chest.timeRemaining > 0) IsUnlockingChest = true;
    // A caller running inside the open popup may lose it here and should copy what it still needs
    // beforehand.
    if (IsAtChestScreen)
        if (auto* scene = GetMenuSceneInst()) scene->CloseCurrentPopup();
    for (size_t s = 0; s < chestArray.size(); ++s) {
        S_Chest* view = chestArray[s].get();
        if (!view) continue;
        view->manager = this;
        view->ChestSlot = static_cast<int>(s);
        const Core::PlayerChestDetails* found = nullptr;
        // The first record for a slot wins if two carry the same atSlot.
        if (account)
            for (const auto& chest : account->playerChests)
                if (chest.atSlot == static_cast<int>(s)) {
                    found = &chest;
                    break;
                }
        if (found)
            view->SetAndInitChest(*found);
        else
            view->SetSlotAsEmptyChest();
    }
}

void ChestManager::OnSwitchToChestPanel() {
    IsAtChestScreen = true;
    CheckAndOpenPopupInfo();
}

void ChestManager::OnSwitchAwayFromChestPanel() {
    IsAtChestScreen = false;
}

void ChestManager::CheckAndOpenPopupInfo() {
    using Phase = Core::TutorialLocalPhaseTracker;
    if (auto* overlay = Core::S_TutorialPlugin::Instance();
        overlay && overlay->CurrentLocalPhase() == Phase::FORCED_GACHA_OPEN_PANEL)
        overlay->ChangeTutorialLocalPhase(Phase::FORCED_CHARACTER_PANEL);
    MetaUi::SetActive(noChestAvailableHeader, false);
    // The lowest slot with a usable chest wins: if slot 0 is empty and 1 and 2 can be used, slot 1
    // opens. It is refreshed first, so the popup reads its current state.
    for (const auto& ref : chestArray) {
        S_Chest* view = ref.get();
        if (!view || !view->chestDetails() || view->NotInteractable()) continue;
        view->RefreshChestInfo();
        OpenChestPopupInfo(view);
        return;
    }
    MetaUi::SetActive(noChestAvailableHeader, true);
}

void ChestManager::OpenChestPopupInfo(S_Chest* slot) {
    // Keeps a late web answer from opening a popup after the player has left the page.
    if (!IsAtChestScreen || !slot) return;
    Core::BaseScene* scene = GetMenuSceneInst();
    if (!scene) return;
    scene->CloseCurrentPopup();
    Engine::Ref<S_Chest> chest(slot);
    Engine::Ref<ChestManager> self(this);
    scene->OpenPopup<ChestInfoPopup>(
        Core::PopupPaths::ChestInfoPopup, [chest, self](ChestInfoPopup* popup) {
            using Phase = Core::TutorialLocalPhaseTracker;
            if (auto* overlay = Core::S_TutorialPlugin::Instance()) {
                if (popup) Core::TutorialSteps::AttachTo(popup->gameObject());
                // Other phases are left alone, so opening a popup later does not send the tutorial
                // back.
                if (overlay->CurrentLocalPhase() == Phase::FORCED_GACHA)
                    overlay->DelayChangePhase(Phase::FORCED_GACHA_OPEN);
            }
            if (popup && chest && self) popup->InitChestInfo(chest.get(), self.get());
        });
}

}  // namespace Corvane::Menu
