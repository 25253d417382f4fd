/*
 * Fills in one purchasable pack and carries its purchase from confirmation to account refresh.
 * InitCoinContent binds the button to AskToBuy, whose confirmation calls Buy, which sends the
 * package id to the web service. On success the account is fetched again, and only then is the
 * shop told to refresh its player details.
 */
#include "game/meta/shop/S_ShopCoinContent.h"
#include "game/telemetry/TrackingEngine.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/localisation/Localisation.h"
#include "game/account/AccountManager.h"
#include "game/backend/api/CorvaneAPI.h"
#include "game/backend/api/PictureCache.h"
#include "game/meta/MetaUi.h"
#include "game/meta/shop/ShopManager.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/Messager.h"

namespace Corvane::Menu {

using Engine::Localisation;

void S_ShopCoinContent::InitCoinContent(const Core::GameShopPackagesData& package,
                                        ShopManager* manager) {
    _package = package;
    _manager = manager;
    if (!package.imageUrl.empty() && picture)
        SDK::PictureCache::UtilityImages().Download_img(package.imageUrl, picture.get(), {}, true);
    // A package without increments leaves the amount text as it was.
    if (!package.increments.empty()) MetaUi::SetText(amountText, package.description);
    MetaUi::SetText(priceText, std::to_string(package.costValue));
    if (priceCurrency) priceCurrency->SetSprite(ShopManager::GetCurrencyIcon(package.costType));
    if (buyButton) {
        // Initialising the same view again would otherwise add a second handler, and one click
        // would ask twice.
        buyButton->onClick().Clear();
        MetaUi::OnClick(buyButton.get(), this, &S_ShopCoinContent::AskToBuy);
    }
}

void S_ShopCoinContent::AskToBuy() {
    Engine::Ref<S_ShopCoinContent> self(this);
    Core::Messager::ShowMessage(
        Localisation::Get("Shop/Bundle/ShopBundleConfirmHeader"),
        Localisation::GetFormatted(
            "Shop/Bundle/ShopBundleConfirmMessage",
            {_package.name, ShopManager::GetStringCost(_package.costType, _package.costValue)}),
        [self] {
            if (self) self->Buy();
        },
        [] {});
}

void S_ShopCoinContent::Buy() {
    SDK::CorvaneAPI* api = SDK::CorvaneAPI::CreateAPI();
    if (!api) return;
    Core::LoadingPanel::Loading(true);
    // The manager and package are copied so that the answer handlers do not need this view, which
    // may be gone by the time the service replies.
    Engine::Ref<ShopManager> manager = _manager;
    Core::GameShopPackagesData package = _package;
    api->PurchaseGameShopPackage(
        package.id,
        [manager, package](const Core::GenericJson&) {
            Core::LoadingPanel::Loading(false);
            Core::Messager::ShowMessage(
                Localisation::Get("Shop/Coin/ShopCoinPurchaseSuccessHead"),
                Localisation::GetFormatted("Shop/ShopPurchaseSuccess", {package.name}), [] {});
            // Guards front(), which is undefined on an empty list. Only the first increment's
            // quantity is tracked.
            if (!package.increments.empty())
                Logging::TrackingEngine::TrackCoinsPurchase(package.increments.front().quantity);
            // Starts without waiting for the success message to be dismissed. If the refresh
            // fails, the shop's player details are not refreshed from here.
            SDK::AccountManager::Instance()->RefreshAccount([manager](bool ok) {
                if (ok && manager) manager->RefreshShopPlayerDetail();
            });
        },
        [](const Core::GenericJson& error) {
            Core::LoadingPanel::Loading(false);
            Core::Messager::ShowMessage(Localisation::Get("Shop/Coin/ShopCoinPurchaseFailHead"),
                                        error.description, [] {});
        });
}

}  // namespace Corvane::Menu
