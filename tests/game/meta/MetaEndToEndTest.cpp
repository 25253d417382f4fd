// A fresh player over the real web service: wins bot matches until a chest arrives, unlocks it,
// opens it at once for gems, upgrades a weapon it got cards for, equips it and saves, and the
// next match's shooter carries that weapon at that level. Every number the pages show is
// checked against the service's own account.

#include <gtest/gtest.h>

#include <map>

#include "game/match/assembly/AccountLoadout.h"
#include "game/match/assembly/MatchBuilder.h"
#include "game/match/shooting/PlayerCharacter.h"
#include "game/meta/chest/ChestInfoPopup.h"
#include "game/meta/chest/ChestManager.h"
#include "game/meta/chest/OpenChestPopup.h"
#include "game/meta/chest/S_Chest.h"
#include "game/meta/loadout/EditPanel.h"
#include "game/meta/loadout/S_MenuWeapon.h"
#include "game/meta/loadout/WeaponManager.h"
#include "game/ui/MenuPagePaths.h"
#include "tests/game/meta/MetaRig.h"

using namespace Corvane;
using Action = Menu::ChestInfoPopup::ChestAction;

namespace {

// Plays one long test in which each step needs the one before it: win a chest, pay to open it,
// spend its cards on an upgrade, equip the weapon and start a match with it. Numbers read from a
// page are held against a fresh fetch after the tap, to see that the service did the same sum.
// Copies of the account taken between steps are the base for the differences. Weapon finds a row
// in such a copy, or null, and its result points into the copy, which must outlive it.
class MetaEndToEndTest : public MetaRig::MetaTest {
  protected:
    const Core::PlayerWeaponDetails* Weapon(const Core::AccountDetails& a, Core::WeaponType t) {
        for (const auto& w : a.playerWeapons)
            if (w.weaponType == t) return &w;
        return nullptr;
    }
};

TEST_F(MetaEndToEndTest, FromAWonChestToTheNextMatchsWeapon) {
    StartWebService();
    // Stops at the first chest; five wins without one end the test at the check below. The fetch
    // after each win renews the account that the loop condition reads.
    for (int match = 0; match < 5 && Account().playerChests.empty(); ++match) {
        ASSERT_TRUE(WinBotMatch().has_value());
        ASSERT_TRUE(FetchAccount().has_value());
    }
    ASSERT_FALSE(Account().playerChests.empty());
    // A copy, because the fetches below replace the account it comes from.
    const Core::PlayerChestDetails chest = Account().playerChests.front();
    const Core::ChestGameInfo* chestInfo =
        SDK::GameInfoManager::Instance()->GetChestInfo(chest.chestType);
    ASSERT_NE(chestInfo, nullptr);

    // The page opens the chest's popup on entry; the unlock starts the countdown.
    Engine::GameObject* page = Place(Core::MenuPagePaths::ChestPage);
    auto* chests = page->GetComponent<Menu::ChestManager>();
    RunFor(0.2);
    auto* info = TopPopup<Menu::ChestInfoPopup>();
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->currentAction(), Action::Unlock);
    Tap(&info->actionButton->gameObject());
    // Looks up the top popup on every pass instead of using info, so it holds whether the popup
    // changes in place or a new one is opened.
    ASSERT_TRUE(Until([&] {
        auto* top = TopPopup<Menu::ChestInfoPopup>();
        return top && top->currentAction() == Action::InstantOpen;
    }));
    Menu::S_Chest* slot = chests->chestArray[static_cast<size_t>(chest.atSlot)].get();
    EXPECT_EQ(slot->ThisChestUnlockStatus, Menu::S_Chest::ChestUnlockStatus::Unlocking);
    auto unlocking = FetchAccount();
    ASSERT_TRUE(unlocking.has_value());
    ASSERT_EQ(unlocking->playerChests.size(), 1u);
    EXPECT_FALSE(unlocking->playerChests[0].isOpened);
    // The countdown is already running when the account is fetched, so a few seconds may be gone.
    EXPECT_NEAR(unlocking->playerChests[0].timeRemaining, chestInfo->unlock_time, 5.0);

    // The price shown is the price the service takes.
    RunFor(0.3);
    info = TopPopup<Menu::ChestInfoPopup>();
    ASSERT_NE(info, nullptr);
    int price = slot->GetGemsReqToInstaUnlock();
    // Worked out from the full unlock time, so the seconds already counted down must not have
    // moved the price.
    EXPECT_EQ(price, Menu::S_Chest::GemsForInstantUnlock(
                         chestInfo->unlock_time,
                         SDK::GameInfoManager::Instance()->gameConfig->chestMinutesPerGem));
    EXPECT_EQ(info->openNowPriceText->text(), std::to_string(price));
    EXPECT_EQ(slot->priceText->text(), std::to_string(price));
    const Core::AccountDetails before = *unlocking;
    Tap(&info->actionButton->gameObject());
    ASSERT_TRUE(Until([&] { return TopPopup<Menu::OpenChestPopup>() != nullptr; }));
    Menu::OpenChestPopup* reveal = TopPopup<Menu::OpenChestPopup>();
    while (!reveal->closing()) {
        // Ready and closing both end the wait. Closing is checked again before the tap, because
        // the button need not be ready once the reveal is over.
        ASSERT_TRUE(Until([&] { return reveal->buttonReady() || reveal->closing(); }, 10.0));
        if (!reveal->closing()) Tap(&reveal->popupButton->gameObject());
    }
    std::map<Core::WeaponType, int> cardsShown;
    int coinsShown = 0;
    // The cards have to be read before the next tap closes the popup. Names are matched to weapon
    // types through the configuration, and amounts are added up, so a weapon on two cards counts
    // with both.
    for (const auto& card : reveal->allCards()) {
        if (card->entity().rewardName == "Coins")
            coinsShown = card->entity().rewardAmount;
        else
            for (const auto& w : SDK::GameInfoManager::Instance()->gameConfig->allWeaponDataInfo)
                if (w.weaponName == card->entity().rewardName)
                    cardsShown[w.weaponType] += card->entity().rewardAmount;
    }
    ASSERT_FALSE(cardsShown.empty());
    Tap(&reveal->popupButton->gameObject());
    ASSERT_TRUE(Until([&] { return TopPopup<Menu::OpenChestPopup>() == nullptr; }));

    auto opened = FetchAccount();
    ASSERT_TRUE(opened.has_value());
    EXPECT_TRUE(opened->playerChests.empty());
    EXPECT_EQ(opened->gemBalance, before.gemBalance - price);
    EXPECT_EQ(opened->coinBalance, before.coinBalance + coinsShown);
    for (const auto& [type, count] : cardsShown) {
        const auto* was = Weapon(before, type);
        const auto* now = Weapon(*opened, type);
        ASSERT_NE(now, nullptr);
        // A weapon the player did not have before has no earlier row and counts from 0.
        EXPECT_EQ(now->collectedCards, (was ? was->collectedCards : 0) + count)
            << Core::EnumName(type);
    }
    EXPECT_EQ(slot->ThisChestUnlockStatus, Menu::S_Chest::ChestUnlockStatus::Empty);

    // A weapon the chest gave enough cards for.
    Core::WeaponType target = cardsShown.begin()->first;
    // The first type is only a fallback. The loop replaces it with a weapon whose cards and coins
    // both suffice, the last such one in map order; if none does and the fallback is short of
    // cards, the assertion below ends the test.
    for (const auto& [type, count] : cardsShown) {
        const auto* w = Weapon(*opened, type);
        if (w && w->collectedCards >= w->cardReqForUpgrade &&
            opened->coinBalance >= w->coinReqForUpgrade)
            target = type;
    }
    const Core::PlayerWeaponDetails upgradeFrom = *Weapon(*opened, target);
    ASSERT_GE(upgradeFrom.collectedCards, upgradeFrom.cardReqForUpgrade);

    Engine::Destroy(page);
    Engine::GameObject* panelObject = Place(Core::MenuPagePaths::EditPanel);
    auto* panel = panelObject->GetComponent<Menu::EditPanel>();
    Menu::WeaponManager* weapons = panel->weaponManager.get();
    ASSERT_NE(weapons->ShownWeapon(), nullptr);
    // Walks forward until the target shows, the arrow is gone, or 12 steps are made; the check
    // after the loop fails unless the target was reached.
    for (int steps = 0; steps < 12 && weapons->ShownWeapon()->details().weaponType != target;
         ++steps) {
        bool forward = weapons->nextArrow->gameObject().activeSelf();
        if (!forward) break;
        Tap(&weapons->nextArrow->gameObject());
        RunFor(0.4);  // a button takes one tap in half a second
    }
    ASSERT_EQ(weapons->ShownWeapon()->details().weaponType, target);
    EXPECT_EQ(weapons->cardProgressText->text(), std::to_string(upgradeFrom.collectedCards) + "/" +
                                                     std::to_string(upgradeFrom.cardReqForUpgrade));
    EXPECT_EQ(weapons->coinCostText->text(), std::to_string(upgradeFrom.coinReqForUpgrade));
    EXPECT_TRUE(weapons->notificationOn());
    Tap(&weapons->upgradeButton->gameObject());
    ASSERT_TRUE(Until([&] { return BoxShowing(); }));
    EXPECT_EQ(BoxTitle(), "Upgrade Successful");
    Yes();
    auto upgraded = FetchAccount();
    ASSERT_TRUE(upgraded.has_value());
    const Core::PlayerWeaponDetails* now = Weapon(*upgraded, target);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->weaponLevel, upgradeFrom.weaponLevel + 1);
    EXPECT_EQ(weapons->levelText->text(), "Lv. " + std::to_string(now->weaponLevel));
    EXPECT_EQ(upgraded->coinBalance, opened->coinBalance - upgradeFrom.coinReqForUpgrade);

    // Chosen, and saved on the way out.
    Tap(&weapons->ShownWeapon()->weaponButton->gameObject());
    EXPECT_EQ(weapons->GetCachedWpnType(), target);
    // A fresh player has the default weapon equipped, so choosing that one is no change and the
    // page closes without asking; the test allows for both outcomes.
    bool changed = target != Core::WeaponType::Default;
    EXPECT_EQ(panel->HasMadeAnyEditChanges(), changed);
    Tap(&panel->backButton->gameObject());
    if (changed) {
        ASSERT_TRUE(Until([&] { return BoxShowing(); }));
        EXPECT_EQ(BoxTitle(), "Save Changes?");
        Yes();
        ASSERT_TRUE(Until([&] { return !panelObject->activeSelf(); }));
    }
    EXPECT_FALSE(panelObject->activeSelf());
    auto saved = FetchAccount();
    ASSERT_TRUE(saved.has_value() && saved->equippedWeapon.has_value());
    EXPECT_EQ(saved->equippedWeapon->weaponType, target);

    // The next match.
    Gameplay::MatchOptions options;
    options.seed = 9;
    // Reads the account manager's copy, which the fetch above has just renewed with the saved
    // weapon.
    Gameplay::AccountLoadout::Apply(Account(), options);
    EXPECT_EQ(options.localWeapon, target);
    EXPECT_EQ(options.localWeaponLevel, now->weaponLevel);
    Gameplay::MatchScene match = Gameplay::MatchBuilder::Build(options);
    ASSERT_NE(match.localCharacter, nullptr);
    // The character may take up its weapon and level only after the match has run for a while, so
    // both are polled together, with a limit of 15. The pointer now leads into upgraded, which is
    // still alive here.
    EXPECT_TRUE(Until(
        [&] {
            return match.localCharacter->WeaponType() == target &&
                   match.localCharacter->WeaponLevel() == now->weaponLevel;
        },
        15));
}

}  // namespace
