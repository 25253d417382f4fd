// The medal event page: the event clock's texts, the tiles' rows, the wagers' chances and
// colours, the spinning draw over the real web service landing on the drawn tile, and the
// results screen's panel of medals earned.

#include <gtest/gtest.h>

#include "common/records/JsonRecord.h"
#include "game/match/results/EndGamePopup.h"
#include "game/meta/MetaUi.h"
#include "game/meta/event/EndGameMedalUI.h"
#include "game/meta/event/MedalRewardData.h"
#include "game/meta/event/MedalRewardPopup.h"
#include "game/meta/event/MedalWagerButton.h"
#include "game/meta/event/MenuMedalEventUI.h"
#include "game/ui/MenuPagePaths.h"
#include "tests/game/meta/MetaRig.h"

using namespace Corvane;
using Menu::MenuMedalEventUI;

namespace {

// Runs the medal event page against a configuration and an account that are set first. SetMedals
// and SetEventTimeLeft write records the page reads, so they come before Page, which places it
// under a host made once per test. One test draws over the loopback service instead and compares
// the page, the popup and the fetched account with one another. The last test leaves the page out
// and calls the results screen's own entry point for the panel of medals earned.
class MedalEventTest : public MetaRig::MetaTest {
  protected:
    // Replaces the whole account, so everything but the medals is at its default. The count
    // travels as record text, the form in which event data is kept.
    void SetMedals(int medals) {
        Core::AccountDetails account;
        account.ongoingEventData = {
            {Core::GameEventType::MedalEvent, Core::WriteRecordText(Core::MedalEventData{medals})}};
        SetAccount(account);
    }
    // Changes the shared configuration, so a caller sets the time it needs before placing a page.
    // Only the time left is replaced; the rest of each event's record is written back as read. A
    // record that fails to parse ends this helper, not the calling test.
    void SetEventTimeLeft(double seconds) {
        auto& config = *SDK::GameInfoManager::Instance()->gameConfig;
        for (auto& e : config.ongoingEventConfig) {
            auto parsed = Core::ReadRecordText<Core::MedalEventConfigData>(e.event_data);
            ASSERT_TRUE(parsed.ok());
            parsed.value->eventTimeLeft = seconds;
            e.event_data = Core::WriteRecordText(*parsed.value);
        }
    }
    MenuMedalEventUI* Page() {
        if (!host) Host();
        Engine::GameObject* page = Place(Core::MenuPagePaths::EventPage);
        return page ? page->GetComponent<MenuMedalEventUI>() : nullptr;
    }
};

TEST_F(MedalEventTest, TheEventClockSaysDaysHoursOrMinutes) {
    SetMedals(0);
    struct Case {
        double seconds;
        const char* first;
        // 150 s is 2.5 minutes and shows 2; after 31.05 s, 118.95 s are left and it shows 1. 90000
        // s is 25 hours, one whole day.
        double later;  // seconds after the start
        const char* then;
    } cases[] = {{90000, "1 days", 120, "1 days"},
                 {7200, "2 hours", 120, "2 hours"},
                 {59, "0 hours", 5, "0 hours"},
                 {150, "2 minutes", 31.05, "1 minutes"},
                 {150, "2 minutes", 200, "1 minutes"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        SetEventTimeLeft(c.seconds);
        MenuMedalEventUI* page = Page();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->eventTimeText->text(), c.first);
        RunFor(c.later);
        EXPECT_EQ(page->eventTimeText->text(), c.then);
        Engine::Destroy(&page->gameObject());
        Frames(1);
    }
}

TEST_F(MedalEventTest, TilesFillRowsByWidthAndWagersShowTheirChances) {
    SetMedals(20);
    MenuMedalEventUI* page = Page();
    ASSERT_NE(page, nullptr);
    // Three normal tiles fill a row of 600; the limited one (300) starts the next.
    ASSERT_EQ(page->availableRewardDatas.size(), 4u);
    int rows[] = {0, 0, 0, 1};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(page->availableRewardDatas[i]->rowIndex, rows[i]) << i;
    EXPECT_FLOAT_EQ(page->availableRewardDatas[3]
                        ->gameObject()
                        .GetComponent<Engine::RectTransform>()
                        ->sizeDelta()
                        .x,
                    300.0f);
    EXPECT_EQ(page->medalCountText->text(), "20");
    ASSERT_EQ(page->availableWagerButtons.size(), 3u);
    // 10 can be wagered; 30 and 50 are red but still selectable.
    EXPECT_EQ(page->availableWagerButtons[0]->amountText->color(), Menu::MetaUi::White);
    EXPECT_EQ(page->availableWagerButtons[1]->amountText->color(), Menu::MetaUi::Red);
    EXPECT_EQ(page->availableWagerButtons[0]->amountText->text(), "<size=34>x</size>10");
    EXPECT_EQ(page->selectedWagerButton.get(), page->availableWagerButtons[0].get());
    EXPECT_EQ(page->availableRewardDatas[0]->chanceText->text(),
              "80<font=\"Roboto-Regular SDF\">%</font>");
    EXPECT_EQ(page->availableRewardDatas[0]->quantityText->text(), "x 200");

    // The tiles follow the chosen wager whether or not the medals cover it: the first one's amount
    // goes from 200 at 10 medals to 1300 at 50.
    Tap(&page->availableWagerButtons[2]->button->gameObject());
    EXPECT_EQ(page->selectedWagerButton.get(), page->availableWagerButtons[2].get());
    EXPECT_EQ(page->availableRewardDatas[0]->quantityText->text(), "x 1300");
    EXPECT_EQ(page->availableRewardDatas[3]->chanceText->text(),
              "10<font=\"Roboto-Regular SDF\">%</font>");
    EXPECT_FLOAT_EQ(page->wagerSelectionIndicator->anchoredPosition().x,
                    page->availableWagerButtons[2]
                        ->gameObject()
                        .GetComponent<Engine::RectTransform>()
                        ->anchoredPosition()
                        .x);
}

TEST_F(MedalEventTest, TheSpinLandsOnTheDrawnTileAndTheServiceAgrees) {
    StartWebService();
    web->database().Query("UPDATE accounts SET medals = 25");
    // A won match tells the account its medals.
    ASSERT_TRUE(WinBotMatch().has_value());
    // Fetched after the match, so the coins and gems compared at the end differ by the draw alone.
    auto before = FetchAccount();
    ASSERT_TRUE(before.has_value());
    MenuMedalEventUI* page = Page();
    ASSERT_NE(page, nullptr);
    // 25 set in the database and 3 from the win make 28; the draw then takes the 10 of the wager
    // selected at the start, leaving 18.
    EXPECT_EQ(page->medalCountText->text(), "28");
    Tap(&page->drawButton->gameObject());
    ASSERT_TRUE(Until([&] { return page->busy(); }));
    // The draw is already settled while the spin runs: the reward is known and the medals are
    // taken before the last tile is reached.
    EXPECT_TRUE(page->currentRewardedData.has_value());
    EXPECT_EQ(page->medalCountText->text(), "18");
    // A second draw cannot start while the spin runs.
    Tap(&page->drawButton->gameObject());
    ASSERT_TRUE(Until([&] { return !page->busy(); }, 30.0));
    const auto& lit = page->litTiles();
    ASSERT_FALSE(lit.empty());
    EXPECT_EQ(lit.front(), 1);
    // Has to hold before the index is cast to size_t below, where a negative value would become a
    // huge one.
    ASSERT_GE(page->currentRewardIndex, 0);
    EXPECT_EQ(lit.back(), page->currentRewardIndex);
    const auto& drawn = *page->currentRewardedData;
    const auto& tile =
        page->availableRewardDatas[static_cast<size_t>(page->currentRewardIndex)]->reward();
    EXPECT_EQ(tile.itemType, drawn.itemType);
    EXPECT_EQ(tile.itemGet, drawn.itemGet);
    EXPECT_EQ(tile.amountGet, drawn.amountGet);
    auto* popup = TopPopup<Menu::MedalRewardPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->rewardText->text(),
              "x" + std::to_string(drawn.amountGet) + " " + drawn.itemName);

    auto after = FetchAccount();
    ASSERT_TRUE(after.has_value());
    // A reward of another kind must leave both balances as they were.
    int coins =
        before->coinBalance + (drawn.itemType == Core::ItemType::COINS ? drawn.amountGet : 0);
    int gems = before->gemBalance + (drawn.itemType == Core::ItemType::GEMS ? drawn.amountGet : 0);
    EXPECT_EQ(after->coinBalance, coins);
    EXPECT_EQ(after->gemBalance, gems);
    auto medals =
        Core::ReadRecordText<Core::MedalEventData>(after->ongoingEventData.at(0).event_data);
    ASSERT_TRUE(medals.ok());
    // The same 18 as on the page. Had the second tap started another draw, 8 would be left.
    EXPECT_EQ(medals.value->medalCount, 18);
}

TEST_F(MedalEventTest, TheResultsScreenShowsTheMedalsTheMatchEarned) {
    Host();
    Engine::GameObject* spawn = Menu::MetaUi::Group("ExtraDetails", host, {400, 200});
    const auto& show = Gameplay::UI::EndGamePopup::defaultEndGameShowPanel;
    ASSERT_TRUE(static_cast<bool>(show));
    // The cases depend on their order. The third account has no medal record, so the count falls
    // back to the last one an account gave, the 9 of the second case and not the 12 it ended on:
    // 11 - 9 = 2. Run first, it would show 11.
    struct Case {
        std::optional<int> before;
        int after;
        int earned;
    } cases[] = {{std::nullopt, 4, 4},  // none known yet: from 0
                 {9, 12, 3},
                 {std::nullopt, 11, 2}};  // the last count known
    for (const Case& c : cases) {
        Core::AccountDetails account;
        if (c.before)
            account.ongoingEventData = {{Core::GameEventType::MedalEvent,
                                         Core::WriteRecordText(Core::MedalEventData{*c.before})}};
        SetAccount(account);
        show(spawn, Core::WriteRecordText(Core::MedalEventData{c.after}),
             Core::GameEventType::MedalEvent);
        // Earlier panels are not removed between cases, so the one just shown is taken as the last
        // child.
        auto* panel = spawn->children().back()->GetComponent<Menu::EndGameMedalUI>();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->medalsShown(), c.earned);
        EXPECT_EQ(panel->medalEarnedText->text(), std::to_string(c.earned));
    }
}

}  // namespace
