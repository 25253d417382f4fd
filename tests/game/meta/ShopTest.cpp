// The shop over the real web service: the character page (limited characters left out, prices
// in the insufficient colour, the phone's own balance check, a purchase that also equips), and
// the premium page's coin packs from the service's list, bought and refused.

#include <gtest/gtest.h>

#include "game/meta/shop/S_ShopCircleCharacter.h"
#include "game/meta/shop/S_ShopCoinContent.h"
#include "game/meta/shop/ShopManager.h"
#include "game/meta/shop/ShopPopup.h"
#include "game/ui/PopupPaths.h"
#include "services/web/Operator.h"
#include "tests/game/meta/MetaRig.h"

using namespace Corvane;
using Menu::ShopManager;

namespace {

class ShopTest : public MetaRig::MetaTest {
  protected:
    ShopManager* OpenShop() {
        Menu::ShopPopup* opened = nullptr;
        scene->OpenPopup<Menu::ShopPopup>(Core::PopupPaths::ShopPopup,
                                          [&](Menu::ShopPopup* p) { opened = p; });
        Until([&] { return opened != nullptr; });
        AwaitLoading();
        RunFor(0.3);
        return opened ? opened->shop.get() : nullptr;
    }
    Menu::S_ShopCircleCharacter* Portrait(ShopManager* shop, Core::CharacterType type) {
        for (auto& p : shop->allShopCircleCharacter)
            if (p->ThisCharacterType() == type) return p.get();
        return nullptr;
    }
    void Buy(Engine::GameObject* button) {
        Tap(button);
        ASSERT_TRUE(Until([&] { return BoxShowing(); }));
        Yes();
        Until([&] { return BoxShowing(); });
    }
    std::string BoxText() const { return Core::Messager::instance()->messageContent->text(); }
};

TEST(ShopCost, TextsByCurrency) {
    EXPECT_EQ(ShopManager::GetStringCost(Core::CurrencyType::Coins, 250), "250 Coins");
    EXPECT_EQ(ShopManager::GetStringCost(Core::CurrencyType::Gems, 3), "3 Gems");
    EXPECT_EQ(ShopManager::GetStringCost(Core::CurrencyType::None, 7), "7");
    EXPECT_EQ(ShopManager::GetCurrencyIcon(Core::CurrencyType::None), "");
}

TEST_F(ShopTest, CharactersForGemsOrCoinsAndWhatTheServiceSaysAfter) {
    StartWebService();
    // The limited character is owned, and still not on sale.
    web->database().Query(
        "INSERT INTO characters (account_id, character_type) SELECT id, 7 FROM accounts");
    ASSERT_TRUE(FetchAccount().has_value());
    const int gems = Account().gemBalance;
    const int coins = Account().coinBalance;
    ShopManager* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->headerText->text(), "Characters");
    EXPECT_EQ(shop->allShopCircleCharacter.size(), 7u);
    EXPECT_EQ(Portrait(shop, Core::CharacterType::Teddy), nullptr);
    EXPECT_EQ(shop->coinText->text(), std::to_string(coins));
    EXPECT_EQ(shop->gemText->text(), std::to_string(gems));
    // The first character is owned from the start.
    EXPECT_EQ(shop->selected()->ThisCharacterType(), Core::CharacterType::JonesJr);
    EXPECT_EQ(shop->priceText->text(), "Unlocked");
    EXPECT_FALSE(shop->buyButton->interactable);

    // Too dear in gems: drawn short, still tappable, refused on the phone with no request.
    Tap(&Portrait(shop, Core::CharacterType::HolyMaid)->button->gameObject());
    EXPECT_EQ(shop->nameText->text(), "Holy Maid");
    EXPECT_EQ(shop->priceText->text(), "120");
    EXPECT_EQ(shop->priceText->color(), shop->insufficientColor);
    EXPECT_TRUE(shop->buyButton->interactable);
    Tap(&shop->buyButton->gameObject());
    ASSERT_TRUE(BoxShowing());
    EXPECT_EQ(BoxText(), "Unlock Holy Maid for 120 Gems?");
    Yes();
    ASSERT_TRUE(Until([&] { return BoxShowing(); }));
    EXPECT_EQ(BoxTitle(), "Not Enough Gems");
    Yes();

    // Affordable in coins: bought, owned, equipped, and the service agrees on the balance.
    web->database().Query("UPDATE accounts SET coins = 3000");
    ASSERT_TRUE(FetchAccount().has_value());
    Tap(&Portrait(shop, Core::CharacterType::NuttySci)->button->gameObject());
    EXPECT_EQ(shop->priceText->color(), shop->sufficientColor);
    Buy(&shop->buyButton->gameObject());
    EXPECT_EQ(BoxTitle(), "Purchase Successful");
    EXPECT_EQ(BoxText(), "Nutty Scientist has joined your team!");
    Yes();
    EXPECT_EQ(shop->coinText->text(), "500");
    EXPECT_EQ(shop->priceText->text(), "Unlocked");
    EXPECT_TRUE(Portrait(shop, Core::CharacterType::NuttySci)->ownedTick->activeSelf());
    // The bought character is the one the menu shows next.
    ASSERT_TRUE(Account().equippedCharacter.has_value());
    EXPECT_EQ(Account().equippedCharacter->characterType, Core::CharacterType::NuttySci);
    auto after = FetchAccount();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->coinBalance, 500);
    EXPECT_TRUE(
        SDK::AccountManager::Instance()->IsCharacterUnlocked(Core::CharacterType::NuttySci));
}

TEST_F(ShopTest, CoinPacksFromTheServiceBoughtForGemsAndARefusalExplained) {
    StartWebService();
    ASSERT_GT(Services::Web::Operator::Seed(web->database()), 0);
    const int gems = Account().gemBalance;
    const int coins = Account().coinBalance;
    ShopManager* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    Tap(&shop->rightArrow->gameObject());
    EXPECT_EQ(shop->headerText->text(), "Premium");
    EXPECT_FALSE(shop->rightArrow->gameObject().activeSelf());
    // Bundles and gem packs are not coin packs.
    ASSERT_EQ(shop->coinPacks.size(), 1u);
    Menu::S_ShopCoinContent* pack = shop->coinPacks.front().get();
    EXPECT_EQ(pack->amountText->text(), "1,000 coins");
    EXPECT_EQ(pack->priceText->text(), "20");
    EXPECT_EQ(pack->priceCurrency->sprite(), "Sprites/Icons/Gem.svg");

    Buy(&pack->buyButton->gameObject());
    EXPECT_EQ(BoxTitle(), "Purchase Successful");
    Yes();
    RunFor(0.5);
    auto after = FetchAccount();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->gemBalance, gems - 20);
    EXPECT_EQ(after->coinBalance, coins + 1000);
    EXPECT_EQ(shop->coinText->text(), std::to_string(coins + 1000));

    web->database().Query("UPDATE accounts SET gems = 5");
    RunFor(0.6);
    Buy(&pack->buyButton->gameObject());
    EXPECT_EQ(BoxTitle(), "Purchase Failed");
    EXPECT_FALSE(BoxText().empty());
    Yes();
    auto refused = FetchAccount();
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->gemBalance, 5);
    EXPECT_EQ(refused->coinBalance, coins + 1000);
}

}  // namespace
