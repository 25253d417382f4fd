// The chest page's rules on a local account: slot states with one chest unlocking at a time,
// the clock and price texts, a countdown that a rebuild leaves running, and the reveal.

#include <gtest/gtest.h>

#include "game/meta/chest/ChestInfoPopup.h"
#include "game/meta/chest/ChestManager.h"
#include "game/meta/chest/OpenChestPopup.h"
#include "game/meta/chest/S_Chest.h"
#include "game/ui/MenuPagePaths.h"
#include "game/ui/PopupPaths.h"
#include "tests/game/meta/MetaRig.h"

using namespace Corvane;
using Menu::S_Chest;
using Status = Menu::S_Chest::ChestUnlockStatus;

namespace {

// Two values decide a chest's state: not opened with no time left is still locked, not opened with
// time left is unlocking, and `opened` means the unlock has finished and the chest is ready for
// its reveal, not that its reward was taken.
Core::PlayerChestDetails Chest(int slot, bool opened, double remaining,
                               Core::ChestType type = Core::ChestType::Wooden) {
    Core::PlayerChestDetails c;
    c.chestName = "Chest";
    c.chestType = type;
    c.atSlot = slot;
    c.isOpened = opened;
    c.timeRemaining = remaining;
    return c;
}

// Places the real chest page over an account made up by the test, and reaches its slots by index.
class ChestPageTest : public MetaRig::MetaTest {
  protected:
    // The account is set before the page is placed, because the page builds its slots from it.
    // Returns null if the page could not be placed, so callers assert on the result.
    Menu::ChestManager* Page(std::vector<Core::PlayerChestDetails> chests) {
        Core::AccountDetails account;
        account.gemBalance = 30;
        account.playerChests = std::move(chests);
        SetAccount(account);
        Host();
        Engine::GameObject* page = Place(Core::MenuPagePaths::ChestPage);
        EXPECT_NE(page, nullptr);
        return page ? page->GetComponent<Menu::ChestManager>() : nullptr;
    }
    // No range check here; the index must be a slot the page really has.
    S_Chest* Slot(Menu::ChestManager* m, int s) {
        return m->chestArray[static_cast<size_t>(s)].get();
    }
};

// Fractions of a second are cut, not rounded, and hours do not wrap into days: 3661.9 s reads
// 01:01:01 and 360000 s reads 100:00:00.
TEST(ChestClock, TextsAndInstantPrices) {
    struct Clock {
        double seconds;
        const char* text;
    } clocks[] = {{3600, "01:00:00"},
                  {59, "00:00:59"},
                  {360000, "100:00:00"},
                  {0, "00:00:00"},
                  {3661.9, "01:01:01"}};
    for (const auto& c : clocks)
        EXPECT_EQ(S_Chest::ClockText(c.seconds), c.text) << c.seconds;

    // Each started block of minutes costs one gem. At ten minutes per gem, 600 s is one block and
    // 601 s begins a second. A rate of 0 gives a price of 1 instead of a division by zero.
    struct Price {
        double seconds;
        int minutesPerGem;
        int gems;
    } prices[] = {{601, 10, 2}, {600, 10, 1}, {3600, 10, 6}, {1, 10, 1}, {5000, 0, 1}};
    for (const auto& p : prices)
        EXPECT_EQ(S_Chest::GemsForInstantUnlock(p.seconds, p.minutesPerGem), p.gems)
            << p.seconds << " s at " << p.minutesPerGem;
}

TEST_F(ChestPageTest, OneChestUnlocksAtATimeAndEnteringOpensTheFirstActionableOne) {
    // One locked chest, one with an hour left and one finished; slot 3 gets none. Because slot 1
    // is unlocking, slot 0 is only displayed and cannot be started.
    Menu::ChestManager* m = Page({Chest(0, false, 0), Chest(1, false, 3600), Chest(2, true, 0)});
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->IsUnlockingChest);
    EXPECT_EQ(Slot(m, 0)->ThisChestUnlockStatus, Status::DisplayOnly);
    EXPECT_EQ(Slot(m, 1)->ThisChestUnlockStatus, Status::Unlocking);
    EXPECT_EQ(Slot(m, 2)->ThisChestUnlockStatus, Status::UnlockComplete);
    EXPECT_EQ(Slot(m, 3)->ThisChestUnlockStatus, Status::Empty);
    EXPECT_TRUE(Slot(m, 0)->NotInteractable());
    EXPECT_TRUE(Slot(m, 3)->NotInteractable());
    EXPECT_EQ(Slot(m, 2)->innerGlow->activeSelf(), true);
    EXPECT_EQ(Slot(m, 0)->chestImage->sprite(), "Sprites/Chests/Wooden/Locked.svg");

    // Entering the page opened the unlocking chest's popup with the instant open and its price.
    RunFor(0.2);
    auto* info = TopPopup<Menu::ChestInfoPopup>();
    ASSERT_NE(info, nullptr);
    // Slots are considered in order, so the unlocking chest in slot 1 wins over the finished one
    // in slot 2, and the locked slot 0 is passed over.
    EXPECT_EQ(info->selectedChest(), Slot(m, 1));
    EXPECT_EQ(info->currentAction(), Menu::ChestInfoPopup::ChestAction::InstantOpen);
    // An hour for 6 gems fits a rate of ten minutes per gem.
    EXPECT_EQ(info->openNowPriceText->text(), "6");
    EXPECT_EQ(info->coinRangeText->text(), "20 ~ 50");
    EXPECT_EQ(info->commonCountText->text(), "<size=25>x</size>4");
    EXPECT_FALSE(info->rareRow->activeSelf());

    // The locked chest beside the unlocking one does nothing when tapped.
    Tap(&Slot(m, 0)->chestButton->gameObject());
    EXPECT_EQ(TopPopup<Menu::ChestInfoPopup>()->selectedChest(), Slot(m, 1));
    // The opened one takes over the popup, with the open action.
    Tap(&Slot(m, 2)->chestButton->gameObject());
    RunFor(0.2);
    // Looked up again after the tap, so the checks do not rest on the earlier popup object still
    // being the one on top.
    info = TopPopup<Menu::ChestInfoPopup>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->selectedChest(), Slot(m, 2));
    EXPECT_EQ(info->currentAction(), Menu::ChestInfoPopup::ChestAction::Open);
    EXPECT_EQ(info->actionButtonText->text(), "Open Chest");
}

TEST_F(ChestPageTest, ThePageWithoutChestsSaysSo) {
    Menu::ChestManager* m = Page({});
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->noChestAvailableHeader->activeSelf());
    // With no chest to act on, entering the page opens no popup either.
    EXPECT_EQ(scene->TopPopup(), nullptr);
}

TEST_F(ChestPageTest, TheCountdownRunsOnThroughARebuildAndEndsInAnOpenableChest) {
    // The half second keeps the checks away from a change of digit: 5.5 s reads 00:00:05, and
    // after 2.05 s about 3.45 s are left, which reads 00:00:03.
    Menu::ChestManager* m = Page({Chest(0, false, 0), Chest(1, false, 5.5)});
    ASSERT_NE(m, nullptr);
    S_Chest* unlocking = Slot(m, 1);
    EXPECT_EQ(unlocking->countdownText->text(), "00:00:05");
    RunFor(2.05);
    EXPECT_EQ(unlocking->countdownText->text(), "00:00:03");
    double before = unlocking->currentSecondsLeft;
    EXPECT_LT(before, 3.5);
    m->InitChestInfo();  // as after another chest's reveal
    // A countdown started afresh from 5.5 would fail here; the rebuild has to keep the running
    // value.
    EXPECT_DOUBLE_EQ(unlocking->currentSecondsLeft, before);
    EXPECT_EQ(unlocking->ThisChestUnlockStatus, Status::Unlocking);

    // About 3.45 s were left, so this runs past the end of the countdown.
    RunFor(4.0);
    EXPECT_EQ(unlocking->ThisChestUnlockStatus, Status::UnlockComplete);
    // The end is written back to the account too, so a page built from it later finds the chest
    // finished.
    EXPECT_TRUE(Account().playerChests[1].isOpened);
    // The rebuild frees the other chest, and the finished one's popup offers the open.
    EXPECT_FALSE(m->IsUnlockingChest);
    EXPECT_EQ(Slot(m, 0)->ThisChestUnlockStatus, Status::NotUnlocked);
    RunFor(0.2);
    auto* info = TopPopup<Menu::ChestInfoPopup>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->selectedChest(), unlocking);
    EXPECT_EQ(info->currentAction(), Menu::ChestInfoPopup::ChestAction::Open);
}

// The player owns one blaster card out of 8 and no laser. The reward holds two blaster entries on
// purpose, to show that the second continues from the first.
TEST_F(ChestPageTest, TheRevealShowsEachCardThenAllAndCountsCardsOfOneWeaponUp) {
    Core::AccountDetails account;
    Core::PlayerWeaponDetails blaster;
    blaster.weaponType = Core::WeaponType::EctoBlast;
    blaster.weaponLevel = 1;
    blaster.collectedCards = 1;
    blaster.cardReqForUpgrade = 8;
    account.playerWeapons = {blaster};
    SetAccount(account);
    Host();
    // Empty until the callback has run; the reference inside can itself be null, so the assert
    // below tests both.
    std::optional<Engine::Ref<Menu::OpenChestPopup>> opened;
    scene->OpenPopup<Menu::OpenChestPopup>(Core::PopupPaths::OpenChestPopup,
                                           [&](Menu::OpenChestPopup* p) { opened = p; });
    RunFor(0.1);
    ASSERT_TRUE(opened && *opened);
    Menu::OpenChestPopup* popup = opened->get();
    Core::OpenChestReward reward;
    reward.goldAmount = 33;
    reward.weaponsGet = {{Core::WeaponType::EctoBlast, Core::Rarity::Rare, 2},
                         {Core::WeaponType::EctoBlast, Core::Rarity::Rare, 3},
                         {Core::WeaponType::LaserBeam, Core::Rarity::Epic, 1}};
    popup->InitOpenChestPopup(reward, Core::ChestType::Sealed, {});
    RunFor(Menu::OpenChestPopup::DropSeconds + 0.1);

    const auto& cards = popup->allCards();
    ASSERT_EQ(cards.size(), 4u);
    // Each card shows the count before its own cards are added: the first blaster entry reads 1/8,
    // the second 1 + 2 = 3/8. The weapon not owned is marked new at level 0, and the coins come
    // last as a fourth card.
    struct Expect {
        const char* name;
        const char* level;
        const char* cards;
        bool isNew;
    } expected[] = {{"Ecto Blaster", "Lv. 1", "1/8", false},
                    {"Ecto Blaster", "Lv. 1", "3/8", false},
                    {"Phantom Laser", "Lv. 0", "0/0", true},
                    {"Coins", "", "", false}};
    for (size_t i = 0; i < cards.size(); ++i) {
        const auto& e = cards[i]->entity();
        EXPECT_EQ(e.rewardName, expected[i].name) << i;
        EXPECT_EQ(e.rewardCurrentLevelProgress, expected[i].level) << i;
        EXPECT_EQ(e.rewardCurrentCardProgress, expected[i].cards) << i;
        EXPECT_EQ(e.isNew, expected[i].isNew) << i;
    }
    EXPECT_EQ(cards[3]->entity().rewardAmount, 33);
    // 1 + 2 + 3 = 6: the account has the whole reward before the first card is pressed away.
    EXPECT_EQ(Account().playerWeapons[0].collectedCards, 6);

    // One card per press: each flies in and turns up before the next can be asked for.
    for (size_t i = 0; i < cards.size(); ++i) {
        EXPECT_EQ(popup->currentCard(), cards[i].get());
        EXPECT_FALSE(popup->buttonReady());
        RunFor(cards[i]->lerpTime + 0.1);
        EXPECT_TRUE(cards[i]->faceUp());
        // Asserted, because a tap on a button that is not ready could be lost and leave the loop
        // one card behind the popup. The tap on the last card has no next card to bring, so it
        // moves the popup to its final state.
        ASSERT_TRUE(popup->buttonReady());
        Tap(&popup->popupButton->gameObject());
    }
    EXPECT_EQ(popup->chestState(), Menu::OpenChestPopup::ShowAllState);
    // The wait grows with the number of cards, one pause for each, plus a small margin.
    RunFor(cards.size() * Menu::OpenChestPopup::GridCardPause + 0.2);
    EXPECT_TRUE(popup->closing());
    for (const auto& card : cards) {
        EXPECT_TRUE(card->faceUp());
        // In the final grid the cards stay face up but lose their names, and they are moved under
        // the grid's own parent.
        EXPECT_FALSE(card->nameText->gameObject().activeSelf());
        EXPECT_EQ(card->transform().parent(), &popup->finalGridParent->transform());
    }
}

}  // namespace
