// The shop over the real web service: the character page (limited characters left out, prices
// in the insufficient colour, the phone's own balance check, a purchase that also equips, on
// the service too), the premium page's coin packs from the service's list, bought and refused,
// and the menu's hand-over: opened on the premium page, and the character carousel at rest on
// the character bought when the shop closes.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "game/meta/loadout/CharactersManager.h"
#include "game/meta/loadout/EditPanel.h"
#include "game/meta/loadout/S_MenuCharacter.h"
#include "game/meta/shop/S_ShopCircleCharacter.h"
#include "game/meta/shop/S_ShopCoinContent.h"
#include "game/meta/shop/ShopManager.h"
#include "game/meta/shop/ShopPopup.h"
#include "game/ui/MenuPagePaths.h"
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
    // The shop the menu has just opened, as soon as its character page is there.
    ShopManager* AwaitShop() {
        ShopManager* shop = nullptr;
        Until([&] {
            auto* top = scene->TopPopup();
            shop = top ? top->gameObject().GetComponentInChildren<ShopManager>(true) : nullptr;
            return shop && !shop->allShopCircleCharacter.empty();
        });
        return shop;
    }
    void BuyCharacter(ShopManager* shop, Core::CharacterType type) {
        Tap(&Portrait(shop, type)->button->gameObject());
        Buy(&shop->buyButton->gameObject());
        EXPECT_EQ(BoxTitle(), "Purchase Successful");
        Yes();
    }
    static int VisibleViews(const Menu::CharactersManager& carousel) {
        int shown = 0;
        for (const auto& view : carousel.menuCharacters)
            if (view && view->gameObject().activeSelf()) ++shown;
        return shown;
    }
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
    // The service equipped it too: the next account fetch keeps it.
    ASSERT_TRUE(after->equippedCharacter.has_value());
    EXPECT_EQ(after->equippedCharacter->characterType, Core::CharacterType::NuttySci);
    EXPECT_TRUE(
        SDK::AccountManager::Instance()->IsCharacterUnlocked(Core::CharacterType::NuttySci));
}

TEST_F(ShopTest, TheMenuOpensItOnThePremiumPageAMomentAfterItIsMade) {
    hostAsMenu = true;
    StartWebService();
    ASSERT_GT(Services::Web::Operator::Seed(web->database()), 0);
    menu->OpenShopToPremium();
    ShopManager* shop = AwaitShop();
    ASSERT_NE(shop, nullptr);
    // Made on the character page, like every opening; the hand-over follows.
    EXPECT_EQ(shop->currentScrollIndex, 0);
    double later = TimeUntil([&] { return shop->currentScrollIndex == 1; }, 1.0);
    ASSERT_GE(later, 0.0);
    EXPECT_NEAR(later, 0.1, 2 * UiRig::Frame);
    EXPECT_EQ(shop->headerText->text(), "Premium");
    EXPECT_FALSE(shop->pages[0]->activeSelf());
    EXPECT_TRUE(shop->pages[1]->activeSelf());
    EXPECT_TRUE(shop->leftArrow->gameObject().activeSelf());
    EXPECT_FALSE(shop->rightArrow->gameObject().activeSelf());
    AwaitLoading();
    RunFor(0.3);
    EXPECT_EQ(shop->coinPacks.size(), 1u);
    // One step only: the left arrow leads back to the characters.
    Tap(&shop->leftArrow->gameObject());
    EXPECT_EQ(shop->headerText->text(), "Characters");
}

TEST_F(ShopTest, BackFromTheShopTheCharacterCarouselRestsOnTheCharacterBought) {
    hostAsMenu = true;
    StartWebService();
    web->database().Query("UPDATE accounts SET coins = 10000");
    ASSERT_TRUE(FetchAccount().has_value());
    auto* panel = Place(Core::MenuPagePaths::EditPanel)->GetComponent<Menu::EditPanel>();
    ASSERT_NE(panel, nullptr);
    Menu::CharactersManager* carousel = panel->charactersManager.get();
    auto* content = carousel->content->GetComponent<Engine::RectTransform>();
    const Engine::Vector2 rest = content->anchoredPosition();
    panel->CloseEditCharacterPanel();
    Frames(2);
    ASSERT_EQ(carousel->GetSelectedCharacter()->details().characterType,
              Core::CharacterType::JonesJr);
    // The carousel's content is not where the menu made it (a drag left it there).
    content->SetAnchoredPosition({rest.x - 560.0f, rest.y + 40.0f});

    menu->OnClickShop();
    ShopManager* shop = AwaitShop();
    ASSERT_NE(shop, nullptr);
    AwaitLoading();
    BuyCharacter(shop, Core::CharacterType::NuttySci);
    scene->CloseCurrentPopup();
    // At rest, without dragging, showing only the character bought, the content back in place.
    EXPECT_FALSE(carousel->isEditMode);
    EXPECT_EQ(carousel->equippedCharacter, Core::CharacterType::NuttySci);
    ASSERT_NE(carousel->GetSelectedCharacter(), nullptr);
    EXPECT_EQ(carousel->GetSelectedCharacter()->details().characterType,
              Core::CharacterType::NuttySci);
    EXPECT_TRUE(carousel->GetSelectedCharacter()->details().isUnlocked);
    EXPECT_EQ(VisibleViews(*carousel), 1);
    EXPECT_FALSE(carousel->arrowGroup->activeSelf());
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, rest.x);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, rest.y);
    RunFor(1.0);

    // With the edit panel open the carousel stays in editing, the new character owned and chosen.
    panel->gameObject().SetActive(true);
    Frames(2);
    ASSERT_TRUE(carousel->isEditMode);
    menu->OnClickShop();
    shop = AwaitShop();
    ASSERT_NE(shop, nullptr);
    AwaitLoading();
    BuyCharacter(shop, Core::CharacterType::WizKid);
    scene->CloseCurrentPopup();
    EXPECT_TRUE(carousel->isEditMode);
    EXPECT_TRUE(carousel->arrowGroup->activeSelf());
    EXPECT_EQ(carousel->GetCachedCharacterType(), Core::CharacterType::WizKid);
    EXPECT_TRUE(panel->isEditing());
    EXPECT_FALSE(panel->HasMadeAnyEditChanges());
    auto wizKid = std::find_if(
        carousel->menuCharacters.begin(), carousel->menuCharacters.end(), [](const auto& view) {
            return view->details().characterType == Core::CharacterType::WizKid;
        });
    ASSERT_NE(wizKid, carousel->menuCharacters.end());
    EXPECT_TRUE((*wizKid)->details().isUnlocked);
    EXPECT_EQ((*wizKid)->gameObject().activeSelf(), true);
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
