/*
 * Fills the info popup from one slot view and turns its button into the request that fits the
 * chest's state. InitChestInfo stores the slot and picks _action; a tap then goes through
 * OnClickActionButton to UnlockChest or OpenChest, and the web service answers in a callback. On
 * success the local account is updated before the manager rebuilds its slots from it. The
 * callbacks hold Refs, because the popup, slot or manager can be gone when the answer arrives.
 */
#include "game/meta/chest/ChestInfoPopup.h"

#include "engine/core/GameObject.h"
#include "engine/platform/localisation/Localisation.h"
#include "game/account/AccountManager.h"
#include "game/backend/api/CorvaneAPI.h"
#include "game/meta/MetaUi.h"
#include "game/meta/chest/ChestManager.h"
#include "game/meta/chest/OpenChestPopup.h"
#include "game/meta/chest/S_Chest.h"
#include "game/tutorial/S_TutorialPlugin.h"
#include "game/tutorial/TutorialChestStep.h"
#include "game/ui/BaseScene.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/Messager.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupPaths.h"

namespace Corvane::Menu {

using Engine::Localisation;
using Status = S_Chest::ChestUnlockStatus;
using Phase = Core::TutorialLocalPhaseTracker;

namespace {

// Also false when there is no tutorial overlay, so code behind a true answer may use Instance()
// without testing it again.
bool InTutorialPhase(Phase phase) {
    Core::S_TutorialPlugin* overlay = Core::S_TutorialPlugin::Instance();
    return overlay && overlay->CurrentLocalPhase() == phase;
}

// A count of 7 reads x7, with the x at size 25 and the number at the label's own size.
std::string CountText(int count) {
    return Localisation::Format("<size=25>x</size>{0}", {std::to_string(count)});
}

std::string FailureTitle(const char* term, int status) {
    return Localisation::Format("{0}({1})", {Localisation::Get(term), std::to_string(status)});
}

}  // namespace

// actionButton has to be assigned before this runs. The builder sets it after AddComponent, so it
// depends on Awake being held back until the parts are in place.
void ChestInfoPopup::Awake() {
    MetaUi::OnClick(actionButton.get(), this, &ChestInfoPopup::OnClickActionButton);
}

// The optional rows are hidden first, so a popup filled a second time does not keep a row from the
// chest before. With a null slot _chest is empty and the button does nothing.
void ChestInfoPopup::InitChestInfo(S_Chest* slot, ChestManager* manager) {
    _chest = slot;
    _manager = manager;
    if (!slot) return;
    MetaUi::SetActive(rareRow, false);
    MetaUi::SetActive(epicRow, false);
    if (const Core::ChestGameInfo* info = slot->GetChestGameInfo()) {
        MetaUi::SetText(chestNameText, info->chest_name);
        MetaUi::SetText(coinRangeText,
                        Localisation::Format("{0} ~ {1}", {std::to_string(info->min_gold),
                                                           std::to_string(info->max_gold)}));
        // Common cards are what remains after the guaranteed ones: 10 items with 2 rare and 1 epic
        // show 7 here.
        MetaUi::SetText(commonCountText, CountText(info->total_items - info->guarantee_rare_num -
                                                   info->guarantee_epic_num));
        if (info->guarantee_rare_num > 0) {
            MetaUi::SetActive(rareRow, true);
            MetaUi::SetText(rareCountText, CountText(info->guarantee_rare_num));
        }
        if (info->guarantee_epic_num > 0) {
            MetaUi::SetActive(epicRow, true);
            MetaUi::SetText(epicCountText, CountText(info->guarantee_epic_num));
        }
    }
    // A slot without an anchor pair leaves the pointer where it is. Otherwise the x offset is
    // cleared so the pointer sits exactly on its anchors: with the builder's pairs, slot 1 lands
    // at 0.375 of the window's width. The vertical placement is kept.
    if (topPointer && slot->ChestSlot >= 0 &&
        slot->ChestSlot < static_cast<int>(pointerAnchors.size())) {
        const AnchorPair& pair = pointerAnchors[static_cast<size_t>(slot->ChestSlot)];
        Engine::Vector2 min = topPointer->anchorMin();
        Engine::Vector2 max = topPointer->anchorMax();
        topPointer->SetAnchors({pair.minAnchorX, min.y}, {pair.maxAnchorX, max.y});
        Engine::Vector2 at = topPointer->anchoredPosition();
        topPointer->SetAnchoredPosition({0.0f, at.y});
    }
    // The button has two faces, its own text and the group with the gem price. Each of the three
    // known states shows one and hides the other.
    switch (slot->ThisChestUnlockStatus) {
        case Status::NotUnlocked:
            _action = ChestAction::Unlock;
            MetaUi::SetActive(openNowGroup, false);
            if (actionButtonText) {
                actionButtonText->gameObject().SetActive(true);
                actionButtonText->SetText(Localisation::Get("Chest/UnlockChestHeader"));
            }
            break;
        case Status::Unlocking:
            _action = ChestAction::InstantOpen;
            if (actionButtonText) actionButtonText->gameObject().SetActive(false);
            MetaUi::SetActive(openNowGroup, true);
            MetaUi::SetText(openNowPriceText, std::to_string(slot->GetGemsReqToInstaUnlock()));
            break;
        case Status::UnlockComplete:
            _action = ChestAction::Open;
            MetaUi::SetActive(openNowGroup, false);
            if (actionButtonText) {
                actionButtonText->gameObject().SetActive(true);
                actionButtonText->SetText(Localisation::Get("Chest/OpenChestHeader"));
            }
            // Entered again, so the hole finds this popup's button.
            if (InTutorialPhase(Phase::FORCED_GACHA_OPEN))
                Core::S_TutorialPlugin::Instance()->ChangeTutorialLocalPhase(
                    Phase::FORCED_GACHA_OPEN);
            break;
        default:
            _action = ChestAction::None;
            break;
    }
}

// Only the price text follows the slot here; _action stays as InitChestInfo set it.
void ChestInfoPopup::Update() {
    if (_chest && _chest->ThisChestUnlockStatus == Status::Unlocking)
        MetaUi::SetText(openNowPriceText, InTutorialPhase(Phase::FORCED_GACHA_OPEN)
                                              ? std::string("0")
                                              : std::to_string(_chest->GetGemsReqToInstaUnlock()));
}

void ChestInfoPopup::OnClickActionButton() {
    if (!_chest) return;
    switch (_action) {
        case ChestAction::Unlock:
            UnlockChest();
            break;
        case ChestAction::Open:
            OpenChest(0);
            break;
        case ChestAction::InstantOpen:
            // The price is asked for at the moment of the tap, not taken from the text on the
            // button.
            OpenChest(_chest->GetGemsReqToInstaUnlock());
            break;
        case ChestAction::None:
            break;
    }
}

void ChestInfoPopup::UnlockChest() {
    SDK::CorvaneAPI* api = SDK::CorvaneAPI::CreateAPI();
    if (!api) return;
    Core::LoadingPanel::Loading(true);
    int slot = _chest->ChestSlot;
    Engine::Ref<ChestInfoPopup> self(this);
    api->UnlockChest(
        slot,
        [self, slot] {
            if (!self) return;
            // Copied out of the popup now, because InitChestInfo below closes the current popup
            // while the chest page is on screen, and that can be this one.
            Engine::Ref<S_Chest> chest = self->_chest;
            Engine::Ref<ChestManager> manager = self->_manager;
            // InitChestInfo works out the slots and IsUnlockingChest from these records, so the
            // time has to be set before it runs. An unopened chest with an unlock_time of 3600
            // gets timeRemaining 3600 and then counts as unlocking.
            if (auto& account = SDK::AccountManager::Instance()->GetAccountDetails())
                for (auto& c : account->playerChests)
                    if (c.atSlot == slot && chest && chest->GetChestGameInfo())
                        c.timeRemaining = chest->GetChestGameInfo()->unlock_time;
            if (manager) {
                manager->IsUnlockingChest = true;
                manager->InitChestInfo();
                if (chest) manager->OpenChestPopupInfo(chest.get());
            }
            // Tested again, since the calls above may already have removed this popup.
            if (self) self->ClosePopup();
            Core::LoadingPanel::Loading(false);
        },
        [](const Core::GenericJson& error) {
            Core::LoadingPanel::Loading(false);
            Core::Messager::ShowMessage(FailureTitle("Chest/FailToUnlockChestHeader", error.status),
                                        error.description, [] {});
        });
}

// gems is 0 for a chest that has finished unlocking and the current price for an instant opening.
// The tutorial and the normal request both end in OnOpenChestSuccess.
void ChestInfoPopup::OpenChest(int gems) {
    SDK::CorvaneAPI* api = SDK::CorvaneAPI::CreateAPI();
    if (!api) return;
    Engine::Ref<ChestInfoPopup> self(this);
    if (InTutorialPhase(Phase::FORCED_GACHA_OPEN)) {
        // The first run's chest: offered for nothing, whatever the price shows.
        Core::TutorialChestStep::Open(*api, _chest->ChestSlot, gems,
                                      [self](const Core::OpenChestReward& reward) {
                                          if (self) self->OnOpenChestSuccess(reward);
                                      });
        return;
    }
    Core::LoadingPanel::Loading(true);
    api->OpenChest(
        _chest->ChestSlot, gems,
        [self](const Core::OpenChestReward& reward) {
            if (self) self->OnOpenChestSuccess(reward);
        },
        [](const Core::GenericJson& error) {
            Core::LoadingPanel::Loading(false);
            Core::Messager::ShowMessage(FailureTitle("Chest/FailToOpenChestHeader", error.status),
                                        error.description, [] {});
        });
}

void ChestInfoPopup::OnOpenChestSuccess(const Core::OpenChestReward& reward) {
    Core::LoadingPanel::Loading(false);
    Engine::Ref<ChestManager> manager = _manager;
    // Type and slot are read before SetSlotAsEmptyChest empties the view further down.
    Core::ChestType type = _chest && _chest->chestDetails() ? _chest->chestDetails()->chestType
                                                            : Core::ChestType::None;
    int slot = _chest ? _chest->ChestSlot : -1;
    // Without a manager the scene is looked up from this object. The lambda copies reward, as the
    // reference need not outlive this call.
    if (Core::BaseScene* scene =
            manager ? manager->GetMenuSceneInst() : MetaUi::FindScene(gameObject()))
        scene->OpenPopup<OpenChestPopup>(Core::PopupPaths::OpenChestPopup,
                                         [reward, type, manager](OpenChestPopup* popup) {
                                             if (!popup) return;
                                             popup->InitOpenChestPopup(reward, type, [manager] {
                                                 if (manager) manager->CheckAndOpenPopupInfo();
                                             });
                                         });
    auto* accounts = SDK::AccountManager::Instance();
    Core::S_TutorialPlugin* overlay = Core::S_TutorialPlugin::Instance();
    const auto& details = accounts->GetAccountDetails();
    // Reaching FORCED_GACHA_OPEN_PANEL here is what lets CheckAndOpenPopupInfo move the tutorial
    // on to FORCED_CHARACTER_PANEL.
    if (overlay && details && details->tutorialPhase != -1 &&
        overlay->CurrentLocalPhase() != Phase::FORCED_GACHA_OPEN_PANEL)
        overlay->ChangeTutorialLocalPhase(Phase::FORCED_GACHA_OPEN_PANEL);
    if (_chest) _chest->SetSlotAsEmptyChest();
    // The gems drop by what the service reports, not by the price shown: a balance of 120 with 30
    // deducted becomes 90.
    if (auto& account = accounts->GetAccountDetails()) {
        std::erase_if(account->playerChests,
                      [slot](const Core::PlayerChestDetails& c) { return c.atSlot == slot; });
        accounts->SetAccountGems(account->gemBalance - reward.gemsDeducted);
    }
    if (manager) manager->InitChestInfo();
}

void ChestInfoPopup::ClosePopup() {
    if (auto* popup = gameObject().GetComponentInParent<Core::Popup>()) popup->Close();
}

}  // namespace Corvane::Menu
