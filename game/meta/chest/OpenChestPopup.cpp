/*
 * Plays a chest reward as a sequence steered by _stage. InitOpenChestPopup stores the reward and
 * starts the drop, OnChestDropComplete turns the reward into cards and reveals the first, and
 * button presses then work through _queue until IeShowAll lays the cards out in a grid. _allCards
 * and _queue refer to the same card objects: the queue is used up by the reveal, while the list
 * keeps creation order for the grid. The button is off while a card spins and comes back through
 * the card's callback. After the grid, a press fetches the account, runs the caller's callback and
 * closes the enclosing popup.
 */
#include "game/meta/chest/OpenChestPopup.h"

#include "common/records/EnumNames.h"
#include "engine/core/GameObject.h"
#include "engine/platform/localisation/Localisation.h"
#include "engine/ui/RectTransform.h"
#include "game/account/AccountManager.h"
#include "game/backend/api/CorvaneAPI.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/meta/MetaUi.h"
#include "game/ui/IconsCentre.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/Messager.h"
#include "game/ui/Popup.h"
#include "game/ui/S_AudioManager.h"

namespace Corvane::Menu {

using Engine::Localisation;

namespace {

// Linear search where the first group of that type wins. A type with no group gives an empty
// sprite name.
std::string WeaponIcon(Core::WeaponType type) {
    for (const auto& group : Core::IconsCentre::Instance().GetWeaponIconGroups())
        if (group.weaponType == type) return group.wpnSprite;
    return {};
}

// The default branch covers Common and also any value without a case of its own, so the card still
// gets a printable rarity.
std::string RarityName(Core::Rarity rarity) {
    switch (rarity) {
        case Core::Rarity::Rare:
            return "Rare";
        case Core::Rarity::Epic:
            return "Epic";
        default:
            return "Common";
    }
}

}  // namespace

// The button starts disabled because there is nothing to advance during the drop; the first card's
// spin callback enables it.
void OpenChestPopup::Awake() {
    MetaUi::OnClick(popupButton.get(), this, &OpenChestPopup::OnClickPopupButton);
    MetaUi::SetInteractable(popupButton, false);
    MetaUi::SetActive(chestParticles, false);
}

// The result points into cardBackgrounds, so it is good only while that vector is unchanged.
// InitChestRewards copies the set at once, and takes null as a plain default set.
const CardBGSet* OpenChestPopup::BackgroundOf(Core::Rarity rarity) const {
    for (const auto& set : cardBackgrounds)
        if (set.rarity == rarity) return &set;
    return nullptr;
}

// The stage is set before the coroutine starts because OnChestDropComplete does nothing unless it
// finds Dropping.
void OpenChestPopup::InitOpenChestPopup(const Core::OpenChestReward& reward,
                                        Core::ChestType chestType,
                                        std::function<void()> onComplete) {
    _reward = reward;
    _chestType = chestType;
    _onComplete = std::move(onComplete);
    const Core::ChestIconGroup* icons = Core::IconsCentre::Instance().GetChestIconGroup(chestType);
    if (chestImage) chestImage->SetSprite(icons ? icons->unlockedSprite : std::string());
    _stage = Stage::Dropping;
    StartCoroutine(IeDrop());
}

Engine::Coroutine OpenChestPopup::IeDrop() {
    _chestState = "OpenChestDrop";
    co_await Engine::WaitForSeconds{DropSeconds};
    OnChestDropComplete();
}

void OpenChestPopup::OnChestDropComplete() {
    // Both IeDrop and an animation event can arrive here. Without this guard a second call would
    // make the cards twice and add the weapon quantities twice.
    if (_stage != Stage::Dropping) return;
    Core::S_AudioManager::PlaySound(Core::Sfx::Chest_Drop);
    const Core::ChestIconGroup* icons = Core::IconsCentre::Instance().GetChestIconGroup(_chestType);
    if (chestImage) chestImage->SetSprite(icons ? icons->openedOpenCoverSprite : std::string());
    CreateCards();
    // Must come before RevealNext: with an empty queue that call goes straight to
    // OnShowAllRewards, which returns unless the stage is Revealing.
    _stage = Stage::Revealing;
    RevealNext();
    MetaUi::SetActive(chestParticles, true);
}

// Makes one card and puts it in both lists. Without a template, an instance or the card component
// it returns null and adds nothing, so the reveal and the grid skip that reward.
S_ChestRewards* OpenChestPopup::MakeCard(const ChestRewardsEntity& entity, Core::Rarity rarity) {
    if (!cardTemplate) return nullptr;
    Engine::GameObject* parent = cardParent ? cardParent.get() : &gameObject();
    Engine::GameObject* made = Engine::Prefabs::Instantiate(cardTemplate, parent);
    S_ChestRewards* card = made ? made->GetComponent<S_ChestRewards>() : nullptr;
    if (!card) return nullptr;
    // The position has to be set before InitChestRewards, which reads it back as the point the
    // spin starts from.
    if (auto* rect = made->GetComponent<Engine::RectTransform>())
        rect->SetAnchoredPosition(spawnPosition);
    card->InitChestRewards(entity, BackgroundOf(rarity));
    // Zero scale keeps the waiting card out of sight until RevealSpin grows it.
    card->transform().SetLocalScale({0.0f, 0.0f, 1.0f});
    _allCards.emplace_back(card);
    _queue.emplace_back(card);
    return card;
}

void OpenChestPopup::CreateCards() {
    auto* accounts = SDK::AccountManager::Instance();
    auto* config = SDK::GameInfoManager::Instance();
    for (const Core::ChestWeaponInfo& entry : _reward.weaponsGet) {
        const Core::WeaponGameInfo* info =
            config ? config->GetWeaponInfo(entry.weaponType) : nullptr;
        const Core::PlayerWeaponDetails* mine =
            accounts->GetThisPlayerWeaponDetails(entry.weaponType);
        ChestRewardsEntity e;
        e.rewardImg = WeaponIcon(entry.weaponType);
        e.rewardAmount = entry.amountGet;
        e.rewardName = info ? info->weaponName : std::string(Core::EnumName(entry.weaponType));
        // The printed rarity comes from the weapon's config, whereas the background passed to
        // MakeCard follows the rarity of the reward entry.
        e.rewardRarity = RarityName(info ? info->weaponRarity : Core::Rarity::Common);
        int level = mine ? mine->weaponLevel : 0;
        e.rewardCurrentLevelProgress = Localisation::GetFormatted(
            "Weapon/CurrentWeaponProgressBarLevel", {std::to_string(level)});
        e.rewardCurrentCardProgress = Localisation::GetFormatted(
            "Weapon/WeaponBarProgressInfo", {std::to_string(mine ? mine->collectedCards : 0),
                                             std::to_string(mine ? mine->cardReqForUpgrade : 0)});
        e.isNew = level <= 0;
        MakeCard(e, entry.rarity);
        // Runs after the card's texts are built, so they show the progress from before these cards
        // were added.
        accounts->UpdateWeaponQuantity(entry.weaponType, entry.amountGet);
    }
    // The coins leave both progress strings empty, which makes InitChestRewards hide the progress
    // group.
    ChestRewardsEntity coins;
    coins.rewardImg = coinSprite;
    coins.rewardAmount = _reward.goldAmount;
    coins.rewardName = Localisation::Get("General/Coins");
    coins.rewardRarity = "Common";
    MakeCard(coins, Core::Rarity::Common);
}

// _closeOnPress is tested first because it is set only once the grid is complete. Presses during
// the drop or while the grid fills fall through and do nothing.
void OpenChestPopup::OnClickPopupButton() {
    if (_closeOnPress) {
        RefreshAccountAndClose();
        return;
    }
    if (_stage == Stage::Revealing) RevealNext();
}

// Puts the shown card away and spins the next one. With cards A, B and coins, the first call comes
// from the drop and shows A, two presses show B and the coins, and a third finds the queue empty
// and starts the grid.
void OpenChestPopup::RevealNext() {
    MetaUi::SetInteractable(popupButton, false);
    if (_current) _current->SetIdle();
    if (_queue.empty()) {
        _current = nullptr;
        _chestState = ShowAllState;
        OnShowAllRewards();
        return;
    }
    _chestState = JumpState;
    _current = _queue.front();
    _queue.pop_front();
    // The spin may finish after the popup is destroyed, so the callback holds a checked reference
    // instead of using this.
    Engine::Ref<OpenChestPopup> self(this);
    if (_current)
        _current->RevealSpin(targetPosition, [self] {
            if (self) MetaUi::SetInteractable(self->popupButton, true);
        });
}

void OpenChestPopup::OnNextRewardShown() {
    Core::S_AudioManager::PlaySound(Core::Sfx::Chest_Drop);
}

void OpenChestPopup::OnShowAllRewards() {
    // RevealNext calls this directly and an animation event may call it as well; the stage check
    // lets only one of them start the grid.
    if (_stage != Stage::Revealing) return;
    _stage = Stage::ShowingAll;
    StartCoroutine(IeShowAll());
}

Engine::Coroutine OpenChestPopup::IeShowAll() {
    MetaUi::SetActive(chestParticles, false);
    int count = static_cast<int>(_allCards.size());
    int columns = gridColumns > 0 ? gridColumns : 1;
    // Rounds up: 5 cards in 4 columns give (5 + 3) / 4 = 2 rows.
    int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        int row = i / columns;
        // Centres a short last row. With 5 cards, 4 columns and 220 by 300 cells, the first row
        // sits at x -330, -110, 110, 330 and y 150; the fifth card is alone in its row and lands
        // at x 0, y -150.
        int inRow = std::min(columns, count - row * columns);
        float x = (static_cast<float>(i % columns) - (inRow - 1) * 0.5f) * gridCell.x;
        float y = ((rows - 1) * 0.5f - static_cast<float>(row)) * gridCell.y;
        if (_allCards[static_cast<size_t>(i)])
            _allCards[static_cast<size_t>(i)]->ShowInGrid(finalGridParent.get(), {x, y});
        co_await Engine::WaitForSeconds{GridCardPause};
    }
    _stage = Stage::WaitingClose;
    _closeOnPress = true;
    MetaUi::SetInteractable(popupButton, true);
}

void OpenChestPopup::RefreshAccountAndClose() {
    SDK::CorvaneAPI* api = SDK::CorvaneAPI::CreateAPI();
    // The stage check keeps a second press from sending another request while one is running. If
    // no API object is made, the stage stays as it was and a later press can try again.
    if (!api || _stage == Stage::Refreshing) return;
    _stage = Stage::Refreshing;
    Core::LoadingPanel::Loading(true);
    Engine::Ref<OpenChestPopup> self(this);
    api->GetAccountDetail(
        [self](const Core::AccountDetailsJson& fetched) {
            // The loading panel is not part of this popup, so it is hidden even when the popup is
            // already gone.
            Core::LoadingPanel::Loading(false);
            if (!self) return;
            SDK::AccountManager::Instance()->SetAccountCoins(fetched.data.coinBalance);
            // The callback is copied because running it may destroy the popup and the member with
            // it; self is tested again afterwards for the same reason.
            auto done = self->_onComplete;
            if (done) done();
            if (self)
                if (auto* popup = self->gameObject().GetComponentInParent<Core::Popup>())
                    popup->Close();
        },
        [self](const Core::GenericJson& error) {
            Core::LoadingPanel::Loading(false);
            Core::Messager::ShowMessage(Localisation::Get("ErrorMsg/GeneralError"),
                                        error.description, [self] {
                                            if (!self) return;
                                            // The stage must leave Refreshing first, or the guard
                                            // at the top of RefreshAccountAndClose would turn the
                                            // retry away.
                                            self->_stage = Stage::WaitingClose;
                                            self->RefreshAccountAndClose();
                                        });
        });
}

}  // namespace Corvane::Menu
