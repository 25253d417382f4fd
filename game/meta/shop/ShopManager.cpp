/*
 * Builds the character page from the game configuration, keeps one portrait selected, and carries
 * a purchase from the buy button to the updated account. Start fills the page, sets the arrows and
 * balances, and asks the web service for coin packs, which arrive later through a callback. A
 * purchase passes through a confirmation dialog, a local balance check and a web request before
 * any account data changes. The selected portrait is the shared state: the display, the dialog and
 * the request all read the character from it. Callbacks that outlive a call hold an Engine::Ref to
 * the shop and test it before use.
 */
#include "game/meta/shop/ShopManager.h"

#include "engine/core/GameObject.h"
#include "engine/platform/localisation/Localisation.h"
#include "game/account/AccountManager.h"
#include "game/backend/api/CorvaneAPI.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/meta/MetaUi.h"
#include "game/meta/loadout/LoadoutIcons.h"
#include "game/meta/shop/S_ShopCircleCharacter.h"
#include "game/meta/shop/S_ShopCoinContent.h"
#include "game/ui/BaseScene.h"
#include "game/ui/Messager.h"

namespace Corvane::Menu {

using Engine::Localisation;

const Core::CharacterIconGroup* ShopManager::GetCharacterIconGroup(Core::CharacterType type) {
    return LoadoutIcons::Character(type);
}

// Currencies other than gems and coins give an empty path, which the caller passes on to SetSprite
// as it is.
std::string ShopManager::GetCurrencyIcon(Core::CurrencyType currency) {
    switch (currency) {
        case Core::CurrencyType::Gems:
            return "Sprites/Icons/Gem.svg";
        case Core::CurrencyType::Coins:
            return "Sprites/Icons/Coin.svg";
        default:
            return {};
    }
}

// The pattern goes through Localisation::Format with the number as its argument, so 250 in gems
// becomes "250 Gems" and an unlisted currency shows the bare number.
std::string ShopManager::GetStringCost(Core::CurrencyType currency, int value) {
    const char* pattern = currency == Core::CurrencyType::Gems    ? "{0} Gems"
                          : currency == Core::CurrencyType::Coins ? "{0} Coins"
                                                                  : "{0}";
    return Localisation::Format(pattern, {std::to_string(value)});
}

void ShopManager::OnInitBaseScene(Core::BaseScene* scene) {
    _scene = scene;
}

void ShopManager::Awake() {
    MetaUi::OnClick(leftArrow.get(), this, &ShopManager::OnClickScrollLeft);
    MetaUi::OnClick(rightArrow.get(), this, &ShopManager::OnClickScrollRight);
    MetaUi::OnClick(buyButton.get(), this, &ShopManager::OnClickPurchaseCharacter);
}

void ShopManager::Start() {
    // The weapon icons are looked up before the character page is built, because building it
    // already draws the first character holding that weapon. Without an account or an equipped
    // weapon the pointer stays null and the weapon and hands are not drawn.
    const auto& account = SDK::AccountManager::Instance()->GetAccountDetails();
    if (account && account->equippedWeapon)
        _equippedWeaponIcons = LoadoutIcons::Weapon(account->equippedWeapon->weaponType);
    BuildCharacterPage();
    HandleArrowBehaviour();
    RefreshShopPlayerDetail();
    InitGameShopPackage();
}

// Makes one portrait for each character that is not limited, in configuration order, and selects
// the first. Without a configuration the page stays empty and nothing is selected, which the
// selection, display and purchase methods all check for.
void ShopManager::BuildCharacterPage() {
    auto* config = SDK::GameInfoManager::Instance();
    if (!config || !config->gameConfig) return;
    for (const Core::CharacterGameInfo& info : config->gameConfig->allCharacterDataInfo) {
        if (info.limited) continue;
        S_ShopCircleCharacter* portrait =
            MetaUi::MadeInBatch(makePortrait, portraitContainer.get());
        if (!portrait) continue;
        // The portrait receives the shop as well as its record, and is initialised before it joins
        // the list, so entries found there already have a character.
        portrait->InitThisCharacter(info, this);
        allShopCircleCharacter.emplace_back(portrait);
    }
    if (!allShopCircleCharacter.empty()) {
        _selected = allShopCircleCharacter.front();
        _selected->OnSelectedCharacter();
    }
    DisplaySelectedCharacterInfo();
}

void ShopManager::HandleArrowBehaviour() {
    // The size is cast before subtracting: with no pages this gives -1 and hides both arrows,
    // where unsigned arithmetic would wrap to a huge value. With two pages last is 1, so index 0
    // shows only the right arrow and index 1 only the left.
    int last = static_cast<int>(pages.size()) - 1;
    if (leftArrow) leftArrow->gameObject().SetActive(currentScrollIndex > 0);
    if (rightArrow) rightArrow->gameObject().SetActive(currentScrollIndex < last);
    MetaUi::SetText(headerText,
                    Localisation::Get(currentScrollIndex == 0 ? "Shop/CharacterTitleHead"
                                                              : "Shop/PremiumTitleHead"));
    for (size_t i = 0; i < pages.size(); ++i)
        MetaUi::SetActive(pages[i], static_cast<int>(i) == currentScrollIndex);
}

void ShopManager::OnClickScrollRight() {
    // The bound is checked here as well as by hiding the arrow, since ShopPopup also calls this
    // method directly.
    if (currentScrollIndex >= static_cast<int>(pages.size()) - 1) return;
    ++currentScrollIndex;
    HandleArrowBehaviour();
}

void ShopManager::OnClickScrollLeft() {
    if (currentScrollIndex <= 0) return;
    --currentScrollIndex;
    HandleArrowBehaviour();
}

void ShopManager::RefreshShopPlayerDetail() {
    auto* accounts = SDK::AccountManager::Instance();
    int coins = accounts->AccountCoins();
    int gems = accounts->AccountGems();
    MetaUi::SetText(coinText, std::to_string(coins));
    MetaUi::SetText(gemText, std::to_string(gems));
    accounts->SetAccountCoins(coins);
    accounts->SetAccountGems(gems);
}

void ShopManager::SwitchCurrentSelectedCharacter(S_ShopCircleCharacter* portrait) {
    // Choosing the current portrait again does nothing. Otherwise the old portrait is deselected
    // while _selected still points to it, and the details are redrawn only after _selected has
    // changed, because they are read from it.
    if (!portrait || portrait == _selected.get()) return;
    if (_selected) _selected->OnDeselectCharacter();
    _selected = portrait;
    portrait->OnSelectedCharacter();
    DisplaySelectedCharacterInfo();
}

void ShopManager::DisplaySelectedCharacterInfo() {
    if (!_selected) return;
    const Core::CharacterGameInfo& info = _selected->info();
    const Core::CharacterIconGroup* icons = GetCharacterIconGroup(info.characterType);
    // A character without an icon group gets an empty sprite name, so the previous character's
    // body does not stay on show.
    if (bodyImage) bodyImage->SetSprite(icons ? icons->characterSprite : std::string());
    if (_equippedWeaponIcons) {
        // The look depends on both the character and the weapon, so hands and weapon are fetched
        // again for each selection.
        HeldWeaponLook look =
            LoadoutIcons::Holding(info.characterType, _equippedWeaponIcons->weaponType);
        if (weaponImage) weaponImage->SetSprite(look.weapon);
        if (frontHandImage) frontHandImage->SetSprite(look.frontHand);
        if (backHandImage) backHandImage->SetSprite(look.backHand);
    }
    MetaUi::SetText(nameText, info.characterName);
    MetaUi::SetText(descriptionText, info.characterLongDesc);
    // The colour is reset before the unlocked branch returns early; otherwise an unlocked
    // character would inherit the insufficient colour from one viewed before it.
    if (priceText) priceText->SetColor(sufficientColor);
    if (_selected->IsCharacterUnlocked()) {
        MetaUi::SetInteractable(buyButton, false);
        if (priceCurrency) priceCurrency->gameObject().SetActive(false);
        MetaUi::SetText(priceText, Localisation::Get("Shop/CharacterUnlocked"));
        return;
    }
    MetaUi::SetInteractable(buyButton, true);
    if (priceCurrency) {
        priceCurrency->gameObject().SetActive(true);
        priceCurrency->SetSprite(GetCurrencyIcon(info.currencyType));
    }
    MetaUi::SetText(priceText, std::to_string(info.cost));
    auto* accounts = SDK::AccountManager::Instance();
    // For a currency that is neither gems nor coins, held is set to the cost itself, so the
    // comparison below cannot mark the price as too high. With 40 gems and a cost of 50 the price
    // takes insufficientColor; with exactly 50 it keeps sufficientColor. The buy button stays
    // active either way, and PurchaseCharacter explains the shortage.
    int held = info.currencyType == Core::CurrencyType::Gems    ? accounts->AccountGems()
               : info.currencyType == Core::CurrencyType::Coins ? accounts->AccountCoins()
                                                                : info.cost;
    if (priceText && held < info.cost) priceText->SetColor(insufficientColor);
}

// Only asks for confirmation; no balance changes here. The confirm action calls PurchaseCharacter,
// which reads the selection again rather than using the record shown in the message.
void ShopManager::OnClickPurchaseCharacter() {
    if (!_selected) return;
    const Core::CharacterGameInfo& info = _selected->info();
    std::string currency = info.currencyType == Core::CurrencyType::Gems    ? "Gems"
                           : info.currencyType == Core::CurrencyType::Coins ? "Coins"
                                                                            : "";
    Engine::Ref<ShopManager> self(this);
    Core::Messager::ShowMessage(
        Localisation::Get("Character/ConfirmPurchaseHead"),
        Localisation::GetFormatted(
            "Character/ConfirmPurchaseMsg",
            {info.characterName,
             Localisation::Format("{0} {1}", {std::to_string(info.cost), currency})}),
        [self] {
            if (self) self->PurchaseCharacter();
        },
        [] {});
}

void ShopManager::PurchaseCharacter() {
    if (!_selected) return;
    // A copy, so the checks and the request work on one fixed record whatever happens to the
    // portrait.
    const Core::CharacterGameInfo info = _selected->info();
    auto* accounts = SDK::AccountManager::Instance();
    // Balances are compared at the moment of confirmation, not when the dialog opened. A balance
    // equal to the cost passes; a lower one ends here with a message and no request.
    if (info.currencyType == Core::CurrencyType::Gems && accounts->AccountGems() < info.cost) {
        Core::Messager::ShowMessage(Localisation::Get("ErrorMsg/InsufficientGemHead"),
                                    Localisation::Get("ErrorMsg/InsufficientGemMsg"), [] {});
        return;
    }
    if (info.currencyType == Core::CurrencyType::Coins && accounts->AccountCoins() < info.cost) {
        Core::Messager::ShowMessage(Localisation::Get("ErrorMsg/InsufficientCoinHead"),
                                    Localisation::Get("ErrorMsg/InsufficientCoinMsg"), [] {});
        return;
    }
    SDK::CorvaneAPI* api = SDK::CorvaneAPI::CreateAPI();
    if (!api) return;
    Engine::Ref<ShopManager> self(this);
    api->PurchaseCharacter(
        info.characterType,
        [self](const Core::PlayerCharactersDetails& bought) {
            // The answer may arrive after the shop is gone, so the reference is tested first. The
            // failure handler needs no shop and shows the service's own description.
            if (self) self->OnPurchaseCharacterSuccess(bought);
        },
        [](const Core::GenericJson& error) {
            Core::Messager::ShowMessage(Localisation::Get("General/PurchaseFailHead"),
                                        error.description, [] {});
        });
}

void ShopManager::OnPurchaseCharacterSuccess(const Core::PlayerCharactersDetails& bought) {
    S_ShopCircleCharacter* portrait = nullptr;
    // The portrait is found by the character type in the answer, not through _selected, because
    // the player can select another character while the request is running.
    for (auto& p : allShopCircleCharacter)
        if (p && p->ThisCharacterType() == bought.characterType) portrait = p.get();
    if (!portrait) {
        Core::Messager::ShowMessage(Localisation::Get("General/PurchaseFailHead"),
                                    Localisation::Get("Character/BuyCharacterFailMsg"), [] {});
        RefreshShopPlayerDetail();
        return;
    }
    const Core::CharacterGameInfo info = portrait->info();
    // Bound by reference so the edits below reach the account details themselves. The balance is
    // reduced by the listed cost: 120 gems and a cost of 50 leave 70. The bought character also
    // becomes the equipped one.
    if (auto& account = SDK::AccountManager::Instance()->GetAccountDetails()) {
        for (auto& c : account->playerCharacters)
            if (c.characterType == bought.characterType) c.isUnlocked = bought.isUnlocked;
        if (info.currencyType == Core::CurrencyType::Gems) account->gemBalance -= info.cost;
        if (info.currencyType == Core::CurrencyType::Coins) account->coinBalance -= info.cost;
        account->equippedCharacter = bought;
    }
    // The portrait must be marked unlocked before the details are redrawn, since they ask it
    // whether to show the price or the unlocked text. The balances are refreshed after the
    // deduction for the same reason.
    portrait->SetCharacterUnlocked();
    DisplaySelectedCharacterInfo();
    RefreshShopPlayerDetail();
    Core::Messager::ShowMessage(
        Localisation::Get("General/PurchaseSuccessHead"),
        Localisation::GetFormatted("Character/BuyCharacterSuccess", {info.characterName}), [] {});
}

// Appends packs without clearing coinPacks, so a second call would add the list again. Packages of
// other types are passed over, and a failed request leaves the premium page without packs and
// shows no message.
void ShopManager::InitGameShopPackage() {
    SDK::CorvaneAPI* api = SDK::CorvaneAPI::CreateAPI();
    if (!api) return;
    Engine::Ref<ShopManager> self(this);
    api->GetGameShopPackages(
        [self](const Core::GameShopPackagesJson& list) {
            if (!self) return;
            for (const Core::GameShopPackagesData& package : list.data) {
                if (package.type != Core::IapType::Coins) continue;
                S_ShopCoinContent* pack =
                    MetaUi::MadeInBatch(self->makeCoinPack, self->coinPackContainer.get());
                if (!pack) continue;
                pack->InitCoinContent(package, self.get());
                self->coinPacks.emplace_back(pack);
            }
        },
        [](const Core::GenericJson&) {});
}

}  // namespace Corvane::Menu
