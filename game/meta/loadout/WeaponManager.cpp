/*
 * Drives a carousel that shows one weapon at a time beside a panel with its stats and next
 * upgrade. InitWeapons builds the views from the account, and moves go through OnPreCompleteSnap,
 * which sets the index and repaints through ShowCurrentSelectedWpnInfo. cachedEquippedWpnType
 * holds the provisional choice made by clicking, while EquippedWeapon() gives the actual one;
 * entering and leaving edit mode copy the second over the first. An upgrade's answer is written to
 * the account and the view before the panel repaints. Awake must run before the first repaint,
 * since it records the bar's full width.
 */
#include "game/meta/loadout/WeaponManager.h"

#include <algorithm>
#include <cstdio>

#include "common/records/AnswerRecords.h"
#include "engine/core/GameObject.h"
#include "engine/platform/localisation/Localisation.h"
#include "game/account/AccountManager.h"
#include "game/backend/api/CorvaneAPI.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/meta/MetaUi.h"
#include "game/meta/loadout/EquippedLoadout.h"
#include "game/meta/loadout/S_MenuWeapon.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/Messager.h"

namespace Corvane::Menu {

using Engine::Localisation;

namespace {

std::string FloatText(float v) {
    char buffer[32];
    // Six significant digits without trailing zeros hide float noise: 3.0f prints as "3" and 0.1f
    // as "0.1". Even a long exponent form fits the 32 characters.
    std::snprintf(buffer, sizeof buffer, "%.6g", static_cast<double>(v));
    return buffer;
}

// The configuration hands back the term while no translator is installed there.
std::string EffectTypeText(const std::string& termOrText) {
    return Localisation::Has(termOrText) ? Localisation::Get(termOrText) : termOrText;
}

}  // namespace

void WeaponManager::Awake() {
    // Taken before any repaint shrinks the bar, since later widths are fractions of this one.
    // Reading it again after a repaint would make the bar shrink further each time.
    if (upgradeBar) initialWpnUpgradeBarWidth = upgradeBar->sizeDelta().x;
    MetaUi::OnClick(statsToggle.get(), this, &WeaponManager::OnToggleWeaponDesc);
    MetaUi::OnClick(descriptionToggle.get(), this, &WeaponManager::OnToggleWeaponDesc);
    MetaUi::OnClick(upgradeButton.get(), this, &WeaponManager::OnClickUpgradeSelectedWpn);
    // The arrow handlers hold a Ref and test it before use, rather than relying on a bare this.
    Engine::Ref<WeaponManager> self(this);
    MetaUi::BindClick(previousArrow.get(), [self] {
        if (self) self->Step(-1);
    });
    MetaUi::BindClick(nextArrow.get(), [self] {
        if (self) self->Step(1);
    });
}

// Returns the first match and skips empty entries, so a result of 0 or more can be dereferenced
// directly. Callers must handle -1, either by testing for it or by falling back to view 0.
int WeaponManager::IndexOf(Core::WeaponType type) const {
    for (size_t i = 0; i < menuWeapons.size(); ++i)
        if (menuWeapons[i] && menuWeapons[i]->details().weaponType == type)
            return static_cast<int>(i);
    return -1;
}

S_MenuWeapon* WeaponManager::ShownWeapon() const {
    if (currentScrollIndex < 0 || currentScrollIndex >= static_cast<int>(menuWeapons.size()))
        return nullptr;
    return menuWeapons[static_cast<size_t>(currentScrollIndex)].get();
}

void WeaponManager::InitWeapons() {
    for (auto& view : menuWeapons)
        if (view) Engine::Destroy(&view->gameObject());
    menuWeapons.clear();
    const auto& account = SDK::AccountManager::Instance()->GetAccountDetails();
    if (account && makeView && content)
        for (const auto& details : account->playerWeapons) {
            S_MenuWeapon* view = MetaUi::MadeInBatch(makeView, content.get());
            if (!view) continue;
            view->manager = this;
            view->InitWeaponDetails(details);
            menuWeapons.emplace_back(view);
        }
    // Falls back to the first view when the equipped weapon is not in the list, so the carousel
    // still has something to show.
    int index = std::max(0, IndexOf(EquippedWeapon()));
    // Looked up again because index has been clamped: using it here would take view 0 for the
    // equipped weapon when there is no match.
    selectedEquippedWeapon =
        IndexOf(EquippedWeapon()) >= 0 ? menuWeapons[static_cast<size_t>(index)] : nullptr;
    // Has to precede the snap, whose repaint compares the shown weapon with this value to set the
    // tick.
    cachedEquippedWpnType = EquippedWeapon();
    OnPreCompleteSnap(index);
}

// Updates existing views in place and matches them by type, so the order of the account's list
// does not matter. A weapon without a view is skipped; only InitWeapons creates views.
void WeaponManager::RefreshMenuWeapons() {
    const auto& account = SDK::AccountManager::Instance()->GetAccountDetails();
    if (!account) return;
    for (const auto& details : account->playerWeapons) {
        int i = IndexOf(details.weaponType);
        if (i >= 0) menuWeapons[static_cast<size_t>(i)]->InitWeaponDetails(details);
    }
}

void WeaponManager::Step(int by) {
    int index = currentScrollIndex + by;
    // The carousel does not wrap: with five weapons, a step of +1 from index 4 gives 5 and is
    // ignored.
    if (index < 0 || index >= static_cast<int>(menuWeapons.size())) return;
    OnPreCompleteSnap(index);
}

void WeaponManager::SetArrows() {
    if (previousArrow) previousArrow->gameObject().SetActive(currentScrollIndex > 0);
    // The size is cast to int before subtracting. With an empty list the limit is then -1 and the
    // arrow is hidden, whereas an unsigned 0 - 1 would wrap to a huge number.
    if (nextArrow)
        nextArrow->gameObject().SetActive(currentScrollIndex <
                                          static_cast<int>(menuWeapons.size()) - 1);
}

// The index is stored before the rest because both SetArrows and the repaint read it. An empty
// list can be given index 0: no view is activated, both arrows are hidden and the panel keeps its
// old contents.
void WeaponManager::OnPreCompleteSnap(int index) {
    currentScrollIndex = index;
    for (size_t i = 0; i < menuWeapons.size(); ++i)
        if (menuWeapons[i]) menuWeapons[i]->gameObject().SetActive(static_cast<int>(i) == index);
    SetArrows();
    ShowCurrentSelectedWpnInfo();
}

void WeaponManager::ShowCurrentSelectedWpnInfo() {
    S_MenuWeapon* view = ShownWeapon();
    if (!view) return;
    // All weapon buttons are switched off first, and only the shown one is switched on again below
    // if it is owned. This is what keeps a locked weapon from being chosen by a click.
    for (auto& w : menuWeapons)
        if (w) MetaUi::SetInteractable(w->weaponButton, false);
    const Core::WeaponGameInfo* info = view->info();
    const Core::PlayerWeaponDetails& d = view->details();
    Core::Rarity rarity = info ? info->weaponRarity : Core::Rarity::Common;
    const char* rarityName = rarity == Core::Rarity::Rare   ? "Rare"
                             : rarity == Core::Rarity::Epic ? "Epic"
                                                            : "Common";
    if (rarityBackground)
        rarityBackground->SetColor(rarity == Core::Rarity::Rare   ? rareColor
                                   : rarity == Core::Rarity::Epic ? epicColor
                                                                  : commonColor);
    MetaUi::SetText(rarityText, rarityName);
    MetaUi::SetText(nameText, info ? info->weaponName : std::string());
    MetaUi::SetText(descriptionText, info ? info->weaponDesc : std::string());
    auto* config = SDK::GameInfoManager::Instance();
    bool owned = d.weaponLevel > 0;
    MetaUi::SetActive(lockedGroup, !owned);
    MetaUi::SetActive(unlockedGroup, owned);
    if (owned) MetaUi::SetInteractable(view->weaponButton, true);
    MetaUi::SetText(affectText,
                    Localisation::Format("<size=78>{0}</size>Ghosts",
                                         {std::to_string(info ? info->weaponAffectVal : 0)}));
    float stat = config->GetWeaponEffectStat(d.weaponType, d.weaponLevel);
    MetaUi::SetText(effectText,
                    Localisation::Format("<size=78>{0}</size>", {FloatText(stat)}) +
                        EffectTypeText(config->GetWpnEffectFormatTxt(
                            info ? info->weaponEffectType : Core::WeaponEffectType::None)));
    MetaUi::SetText(levelText, Localisation::GetFormatted("Weapon/CurrentWeaponProgressBarLevel",
                                                          {std::to_string(d.weaponLevel)}));
    int maxLevel = config->GetWeaponRarityMaxLevel(rarity);
    float fullWidth = initialWpnUpgradeBarWidth;
    float barWidth = fullWidth;
    // A locked weapon, at level 0, also takes this branch while the maximum is above 0, so its
    // card progress and cost towards level 1 are shown.
    if (d.weaponLevel < maxLevel) {
        int coins = SDK::AccountManager::Instance()->AccountCoins();
        MetaUi::SetActive(coinIcon, true);
        MetaUi::SetText(cardProgressText,
                        Localisation::GetFormatted("Weapon/WeaponBarProgressInfo",
                                                   {std::to_string(d.collectedCards),
                                                    std::to_string(d.cardReqForUpgrade)}));
        if (cardProgressText)
            cardProgressText->SetColor(d.collectedCards < d.cardReqForUpgrade ? MetaUi::Red
                                                                              : MetaUi::White);
        // Shows the gain rather than the new total: 12 now and 13.5 at the next level give "+1.5".
        float next = config->GetWeaponEffectStat(d.weaponType, d.weaponLevel + 1);
        MetaUi::SetText(nextEffectText, Localisation::Format("<font=\"VozuvirOre\">+</font>{0}",
                                                             {FloatText(next - stat)}));
        MetaUi::SetText(
            upgradeHeaderText,
            Localisation::Format("{0} {1}", {Localisation::Get("Weapon/UpgradeToLevelDesc"),
                                             std::to_string(d.weaponLevel + 1)}));
        MetaUi::SetText(coinCostText, std::to_string(d.coinReqForUpgrade));
        if (coinCostText)
            coinCostText->SetColor(coins < d.coinReqForUpgrade ? MetaUi::Red : MetaUi::White);
        // Needs both enough coins and enough cards; having exactly the required amount counts as
        // enough.
        MetaUi::SetActive(upgradeNotification,
                          coins >= d.coinReqForUpgrade && d.collectedCards >= d.cardReqForUpgrade);
        // Guards the division; with no card requirement the bar stays full. For a full width of
        // 400, 3 of 10 cards give 120, and 12 of 10 are capped at 400.
        if (d.cardReqForUpgrade > 0)
            barWidth = std::min(fullWidth, fullWidth * static_cast<float>(d.collectedCards) /
                                               static_cast<float>(d.cardReqForUpgrade));
    } else {
        MetaUi::SetActive(coinIcon, false);
        std::string max = Localisation::Get("Weapon/WeaponMaxLevel");
        MetaUi::SetText(coinCostText, max);
        MetaUi::SetText(cardProgressText, max);
        if (cardProgressText) cardProgressText->SetColor(MetaUi::White);
        MetaUi::SetText(nextEffectText, "");
        MetaUi::SetText(upgradeHeaderText, "-");
        MetaUi::SetActive(upgradeNotification, false);
    }
    if (upgradeBar) upgradeBar->SetSizeDelta({barWidth, upgradeBar->sizeDelta().y});
    if (owned)
        OnUpdateWpnEquipIndicator(d.weaponType == cachedEquippedWpnType, true);
    else
        MetaUi::SetActive(equipIndicator, false);
}

// Ignores views that are not on display, since the panel describes only the shown weapon.
void WeaponManager::RefreshUpgradeBarValue(S_MenuWeapon* view) {
    if (view && view == ShownWeapon()) ShowCurrentSelectedWpnInfo();
}

void WeaponManager::OnUpdateWpnEquipIndicator(bool isEquip, bool isUnlocked) {
    MetaUi::SetActive(equipIndicator, isUnlocked);
    MetaUi::SetActive(equipTick, isEquip);
}

void WeaponManager::OnToggleWeaponDesc() {
    // Read before either panel changes, because both the header and the new description state
    // depend on it. The header names the panel about to appear.
    bool descriptionShowing = descriptionPanel && descriptionPanel->activeSelf();
    MetaUi::SetText(panelHeaderText,
                    Localisation::Get(descriptionShowing ? "Weapon/WeaponInfoStatHeader"
                                                         : "Weapon/WeaponInfoDescHeader"));
    // The stats panel flips its own state while the description takes the opposite of the earlier
    // reading, so the two alternate only if they start in opposite states.
    if (statsPanel) statsPanel->SetActive(!statsPanel->activeSelf());
    if (descriptionPanel) descriptionPanel->SetActive(!descriptionShowing);
}

// Changes only the cached choice and repaints the tick; neither the account nor
// selectedEquippedWeapon is touched here.
void WeaponManager::TemporaryEquipWeapon(Core::WeaponType type) {
    cachedEquippedWpnType = type;
    ShowCurrentSelectedWpnInfo();
}

void WeaponManager::OnEnterEditMode() {
    // Drops any leftover provisional choice first, since the snap at the end uses it both to pick
    // the view and to set the tick.
    cachedEquippedWpnType = EquippedWeapon();
    RefreshMenuWeapons();
    OnPreCompleteSnap(std::max(0, IndexOf(cachedEquippedWpnType)));
}

void WeaponManager::OnExitEditMode() {
    cachedEquippedWpnType = EquippedWeapon();
}

// Expects EquippedWeapon() to return the new weapon already. Until this runs,
// GetSelectedWeaponSprite keeps returning the picture of the previous one.
void WeaponManager::OnSuccessChangedWeapon() {
    int i = IndexOf(EquippedWeapon());
    selectedEquippedWeapon = i >= 0 ? menuWeapons[static_cast<size_t>(i)] : nullptr;
}

std::string WeaponManager::GetSelectedWeaponSprite() const {
    if (!selectedEquippedWeapon || !selectedEquippedWeapon->weaponImage) return {};
    return selectedEquippedWeapon->weaponImage->sprite();
}

void WeaponManager::OnClickUpgradeSelectedWpn() {
    S_MenuWeapon* view = ShownWeapon();
    SDK::CorvaneAPI* api = SDK::CorvaneAPI::CreateAPI();
    // Leaves before the loading panel is raised, because only the two answer handlers below lower
    // it again.
    if (!view || !api) return;
    Core::LoadingPanel::Loading(true);
    Engine::Ref<WeaponManager> self(this);
    api->UpgradeWeapon(
        view->details().weaponType,
        [self](const Core::UpgradePlayerWeaponDetail& answer) {
            Core::LoadingPanel::Loading(false);
            if (self) self->OnUpgradeSuccess(answer);
        },
        [](const Core::GenericJson& error) {
            Core::LoadingPanel::Loading(false);
            Core::Messager::ShowMessage(Localisation::Get("ErrorMsg/UpgradeFailHead"),
                                        error.description, [] {});
        });
}

void WeaponManager::OnUpgradeSuccess(const Core::UpgradePlayerWeaponDetail& answer) {
    const Core::PlayerWeaponDetails& d = answer.thisWeaponDetail;
    auto* config = SDK::GameInfoManager::Instance();
    const Core::WeaponGameInfo* info = config->GetWeaponInfo(d.weaponType);
    std::string level = Localisation::Format("Level {0}", {std::to_string(d.weaponLevel)});
    Engine::Ref<WeaponManager> self(this);
    // The new data is applied in the message's callback, so the panel behind it keeps the old
    // level and coins until then. The answer is captured by value because the reference may not
    // outlive this call.
    Core::Messager::ShowMessage(
        Localisation::Get("Weapon/WeaponUpgradeSuccessHead"),
        Localisation::GetFormatted("Weapon/WeaponUpgradeSuccessMsg",
                                   {info ? info->weaponName : std::string(), level}),
        [self, answer] {
            auto* accounts = SDK::AccountManager::Instance();
            // The account is updated even if the manager is gone; only the view and the panel
            // depend on self.
            accounts->UpdateWeaponData(answer.thisWeaponDetail);
            if (self) {
                int i = self->IndexOf(answer.thisWeaponDetail.weaponType);
                if (i >= 0)
                    self->menuWeapons[static_cast<size_t>(i)]->InitWeaponDetails(
                        answer.thisWeaponDetail);
            }
            // Must come before the repaint, which reads AccountCoins() to colour the next cost and
            // decide the notification.
            accounts->SetAccountCoins(answer.playerCoinLeft);
            if (self) self->ShowCurrentSelectedWpnInfo();
        });
}

}  // namespace Corvane::Menu
