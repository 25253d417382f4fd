// The menu's own rules: the bot's loadout and the tutorial opponent's trophies from the room's
// creation stamp, the seen-news memory behind the unread marker, the news entries, and the
// settings popup's switches and unlink confirmations.

#include <gtest/gtest.h>

#include <map>

#include "common/records/EnumNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/SeededRandom.h"
#include "engine/platform/localisation/Localisation.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/account/AccountManager.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/menu/MenuPopupBuilders.h"
#include "game/menu/MenuScene.h"
#include "game/menu/NewsPanelPopup.h"
#include "game/menu/S_NewsContent.h"
#include "game/menu/SeenNews.h"
#include "game/menu/SettingsPopup.h"
#include "game/net/GamePhotonManager.h"
#include "game/ui/AnimatedButton.h"
#include "game/ui/Messager.h"
#include "game/ui/S_AudioManager.h"
#include "game/ui/UiPrefabs.h"
#include "tests/game/ui/UiRig.h"

namespace {

using namespace Corvane;
using Core::LoginAuthProvider;
using Menu::MenuScene;

// Shared setup for the menu tests: common services and a root canvas come up before each test
// body, and the message box is driven as a player would, with AwaitBox to find a question and
// Answer to tap it. The canvas is a plain pointer, so a test that destroys it must build another
// before using it again.
class MenuRulesTest : public UiRig::UiFrameworkTest {
  protected:
    void SetUp() override {
        UiFrameworkTest::SetUp();
        Core::UiPrefabs::CreateCommonServices();
        canvas = Core::UiPrefabs::BuildCanvas("Canvas", 0);
        Frames(2);
    }
    void TearDown() override {
        // Tests put their own news ids into this singleton's configuration; emptying it keeps them
        // from being read by the next test.
        SDK::GameInfoManager::Instance()->gameConfig.reset();
        UiFrameworkTest::TearDown();
    }
    bool BoxShowing() const { return Core::Messager::IsShowing(); }
    std::string BoxTitle() const { return Core::Messager::instance()->messageTitle->text(); }
    // Polls for up to five seconds; an empty title accepts whichever box comes. The closing check
    // matters when one question follows another: a box on its way out still counts as showing and
    // could be taken for the next one.
    bool AwaitBox(const std::string& title = {}) {
        return TimeUntil(
                   [&] {
                       return BoxShowing() && !Core::Messager::instance()->IsClosing() &&
                              (title.empty() || BoxTitle() == title);
                   },
                   5.0) >= 0.0;
    }
    // Needs a box on screen, so call it after AwaitBox. On return the old box has finished
    // closing, or five seconds have passed, and a follow-up question may already be up.
    void Answer(bool yes) {
        auto* box = Core::Messager::instance();
        // A person reads the box first; a second tap right after the first one is ignored.
        RunFor(Core::AnimatedButton::ClickDelay + 0.5);
        TapOn((yes ? box->affirmativeButton : box->negativeButton)->gameObject());
        // Run past the button's own delay before polling. Polled straight after the tap, the box
        // might not have begun to close, and the wait below would end at once.
        RunFor(Core::AnimatedButton::ClickDelay + 2 * UiRig::Frame);
        TimeUntil([&] { return !box->IsClosing(); }, 5.0);
    }

    Engine::GameObject* canvas = nullptr;
};

// The expected pair is drawn here with the same generator, so the test fixes both the ranges and
// the order of the draws. One stamp is negative, to cover seeds below zero.
TEST_F(MenuRulesTest, TheBotsLoadoutFollowsTheRoomsCreationStampAndReachesTheMatch) {
    for (int stamp : {1, 42, 987654, -12345}) {
        SCOPED_TRACE(stamp);
        Engine::SeededRandom g(stamp);
        // Each draw moves the generator on, so swapping these two lines would change both results.
        // The upper bound is exclusive: weapons come from 0 to 8, characters from 0 to 7.
        auto weapon = static_cast<Core::WeaponType>(g.Next(0, 9));  // the weapon first
        auto character = static_cast<Core::CharacterType>(g.Next(0, 8));
        auto drawn = MenuScene::DrawBotLoadout(stamp);
        EXPECT_EQ(drawn.first, weapon);
        EXPECT_EQ(drawn.second, character);
        // A second call with the same stamp must not depend on the first one's draws.
        EXPECT_EQ(MenuScene::DrawBotLoadout(stamp), drawn);
        // What the menu stored is what the match scene gives the bot.
        Engine::PlayerPrefs::SetString("CachedBotWeaponType", Core::EnumName(weapon));
        Engine::PlayerPrefs::SetString("CachedBotCharacter", Core::EnumName(character));
        auto bot = Gameplay::GamePhotonManager::DrawBotLoadout(stamp, 1);
        EXPECT_EQ(bot.weaponType, weapon);
        EXPECT_EQ(bot.characterType, character);
    }
}

// The rows fit a step of 25 trophies, down when the draw is 0 and up when it is 1, with a floor of
// 1: 100 - 25 = 75, 10 - 25 = -15 becomes 1, and 30 + 25 = 55.
TEST_F(MenuRulesTest, TheTutorialOpponentHasAtLeastOneTrophy) {
    // Stamps whose first draw over [0, 100) is 0 and 1.
    int zero = 0, one = 0;
    // Finds the smallest positive stamp for each draw. Zero stands for "not found yet", so the
    // search starts at 1, and the assert after it stops the test if the limit is reached first.
    for (int s = 1; (!zero || !one) && s < 1000000; ++s) {
        int r = Engine::SeededRandom(s).Next(0, 100);
        if (r == 0 && !zero) zero = s;
        if (r == 1 && !one) one = s;
    }
    ASSERT_TRUE(zero && one);
    struct Case {
        int trophies, stamp, expected;
    } cases[] = {{0, zero, 1}, {10, zero, 1}, {100, zero, 75}, {0, one, 25}, {30, one, 55}};
    for (const auto& c : cases)
        EXPECT_EQ(MenuScene::TutorialOpponentTrophies(c.trophies, c.stamp), c.expected)
            << c.trophies << " trophies, stamp " << c.stamp;
}

TEST_F(MenuRulesTest, APendingLeavingPenaltyIsToldOnceAndClearedOnConfirm) {
    Core::AccountDetails account;
    account.username = "Leaver";
    account.dcPenalty = Core::DcPenaltyInfo{20};
    // The account has to be in place before the scene is added, since the scene raises the penalty
    // box by itself.
    SDK::AccountManager::Instance()->SetAccount(account);
    canvas->AddComponent<MenuScene>();
    ASSERT_TRUE(AwaitBox("Disconnection Penalty"));
    EXPECT_EQ(Core::Messager::instance()->messageContent->text(),
              "You left your last match before it ended and lost 20 trophies.");
    Answer(true);
    // Confirming removes the penalty from the local account, which is what keeps the second scene
    // silent.
    EXPECT_FALSE(SDK::AccountManager::Instance()->accountDetails->dcPenalty.has_value());
    // The menu made again has nothing more to tell.
    Engine::Destroy(canvas);
    Frames(2);
    canvas = Core::UiPrefabs::BuildCanvas("Canvas", 0);
    canvas->AddComponent<MenuScene>();
    // The box would need some frames to appear, so checking for its absence at once would prove
    // nothing.
    Frames(30);
    EXPECT_FALSE(BoxShowing());
    SDK::AccountManager::Instance()->accountDetails.reset();
}

TEST_F(MenuRulesTest, UnreadNewsNeedsAStoredListAndAMissingId) {
    Core::GameConfiguration config;
    config.allNewsId = {3, 7, 9, 12};
    SDK::GameInfoManager::Instance()->gameConfig = config;
    EXPECT_FALSE(MenuScene::HaveUnreadNews());  // never opened the news
    // Id 12 is in the configuration but not in this list, so one item is unread.
    Menu::SeenNews{{3, 7, 9}}.Save();
    EXPECT_TRUE(MenuScene::HaveUnreadNews());
    // The seen list still holds 7, which the configuration no longer has; leftover seen ids do not
    // count as unread.
    config.allNewsId = {3, 9};
    SDK::GameInfoManager::Instance()->gameConfig = config;
    EXPECT_FALSE(MenuScene::HaveUnreadNews());
    // A stored text that is no list reads as none seen.
    Engine::PlayerPrefs::SetString(Menu::SeenNews::Key, "[not json");
    // Differs from the first check above: a missing key means no marker, while a key with
    // unreadable text counts 3 and 9 as unseen.
    EXPECT_TRUE(MenuScene::HaveUnreadNews());
}

TEST_F(MenuRulesTest, TheNewsPopupMarksNewItemsAndRemembersWhatItShowed) {
    // Stored before the popup receives its news, because showing the news overwrites this list.
    // Item 7 is seen already; 1 is not among the items shown.
    Menu::SeenNews{{7, 1}}.Save();
    Engine::GameObject* root = Menu::MenuPopupBuilders::BuildNewsPopup(canvas);
    auto* popup = root->GetComponent<Menu::NewsPanelPopup>();
    Core::NewsData news;
    news.allAvailableNews = {{3, "A", "a", "", "", "2026/12/24"},
                             {7, "B", "b", "", "open-shop", "2026/1/2"},
                             {9, "C", "c", "", "", "2025/05/06"}};
    popup->OnGetNews(news, true);
    EXPECT_EQ(popup->EntryCount(), 3);
    std::map<std::string, Menu::S_NewsContent*> entries;
    for (auto* entry : root->GetComponentsInChildren<Menu::S_NewsContent>())
        entries[entry->titleText->text()] = entry;
    // The lookups below would insert a null pointer for a missing title and then dereference it,
    // so the number of distinct titles is asserted first.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries["A"]->newLabel->activeSelf());
    EXPECT_FALSE(entries["B"]->newLabel->activeSelf());
    EXPECT_EQ(entries["A"]->dateText->text(), "2026.12.24");
    EXPECT_FALSE(entries["A"]->newsImage->gameObject().activeSelf());  // no picture address
    EXPECT_FALSE(entries["B"]->button->interactable);                  // a click action
    // The stored list is replaced by the ids just shown, not added to: 3 and 9 come in and 1 drops
    // out.
    EXPECT_EQ(Menu::SeenNews::Load().id, (std::vector<int>{3, 7, 9}));
}

// Replaces the popup's account operations with ones kept in memory: `linked` answers which
// providers are connected, and `unlinked` records each unlink in order. The replacements capture
// the fixture, so a popup must not call them after the test has ended.
class SettingsTest : public MenuRulesTest {
  protected:
    // Builds a new popup on each call and swaps its operations before any frame runs, so the
    // frames below already meet the replacements.
    Menu::SettingsPopup* Open() {
        Engine::GameObject* root = Menu::MenuPopupBuilders::BuildSettingsPopup(canvas);
        auto* popup = root->GetComponent<Menu::SettingsPopup>();
        // A provider absent from the map is inserted as false, so unlisted ones read as not
        // linked.
        popup->ops.isLinked = [this](LoginAuthProvider p) { return linked[p]; };
        popup->ops.unlink = [this](LoginAuthProvider p, Menu::AccountLinkOps::Callback done) {
            unlinked.push_back(p);
            linked[p] = false;
            Core::GenericJson ok;
            ok.status = 200;
            // The callback runs inside the unlink call itself, so success is reported with no
            // waiting.
            done(ok);
        };
        popup->ops.hasSignInUser = [] { return true; };
        popup->ops.facebookInitialised = [] { return true; };
        Frames(2);
        return popup;
    }
    std::map<LoginAuthProvider, bool> linked;
    std::vector<LoginAuthProvider> unlinked;
};

TEST_F(SettingsTest, BothSwitchesShowOffUntilSetAndActAtOnce) {
    // The audio manager writes its defaults at its start; an install without them reads off.
    Engine::PlayerPrefs::DeleteKey(Core::S_AudioManager::MusicEnabledKey);
    Engine::PlayerPrefs::DeleteKey(Core::S_AudioManager::SfxEnabledKey);
    Menu::SettingsPopup* popup = Open();
    EXPECT_FALSE(popup->SfxToggle());
    EXPECT_FALSE(popup->MusicToggle());
    popup->OnMusicTogglePressed();
    EXPECT_TRUE(popup->MusicToggle());
    // The fallback is the opposite of the expected value, here and in the sound check below, so a
    // key that was never written fails the test.
    EXPECT_TRUE(Engine::PlayerPrefs::GetBool(Core::S_AudioManager::MusicEnabledKey, false));
    popup->OnSfxTogglePressed();
    popup->OnSfxTogglePressed();
    EXPECT_FALSE(popup->SfxToggle());
    EXPECT_FALSE(Engine::PlayerPrefs::GetBool(Core::S_AudioManager::SfxEnabledKey, true));
    // The next opening reads the stored values again.
    EXPECT_TRUE(Open()->MusicToggle());
}

// With Google as the only link, a warning about losing the account follows the first question;
// with Facebook linked too, the unlink goes ahead after one answer.
TEST_F(SettingsTest, UnlinkingTheOnlyProviderAsksTwiceAndWithAnotherOnce) {
    struct Case {
        const char* what;
        bool facebookToo;
        int questions;
    } cases[] = {{"only Google", false, 2}, {"Google and Facebook", true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew each round, because the previous round's unlink left Google as false.
        linked = {{LoginAuthProvider::Google, true}, {LoginAuthProvider::Facebook, c.facebookToo}};
        unlinked.clear();
        Menu::SettingsPopup* popup = Open();
        popup->OnGoogleAccUnlinkPressed();
        ASSERT_TRUE(AwaitBox("Unlink Google"));
        Answer(true);
        if (c.questions == 2) {
            ASSERT_TRUE(
                AwaitBox(Engine::Localisation::Get("AccountLinking/AccLossDisclaimerHeader")));
            // The first yes alone must not unlink anything while the warning is still open.
            EXPECT_TRUE(unlinked.empty());
            Answer(true);
        }
        // Waiting for this exact title also proves that the one-question case shows no warning: an
        // unanswered warning would hold the result box back until the wait runs out.
        ASSERT_TRUE(AwaitBox("Unlink Operation")) << BoxTitle();
        EXPECT_EQ(unlinked, std::vector<LoginAuthProvider>{LoginAuthProvider::Google});
        // Dismisses the result box so that the next round starts with none on screen.
        Answer(true);
    }
}

// Round 1 refuses the first question; round 2 accepts it and refuses the warning. The record is
// not cleared between rounds, since neither may add to it.
TEST_F(SettingsTest, DecliningEitherQuestionUnlinksNothing) {
    for (int declineAt : {1, 2}) {
        SCOPED_TRACE(declineAt);
        linked = {{LoginAuthProvider::Google, true}};
        Menu::SettingsPopup* popup = Open();
        popup->OnGoogleAccUnlinkPressed();
        ASSERT_TRUE(AwaitBox());
        if (declineAt == 2) {
            Answer(true);
            ASSERT_TRUE(AwaitBox());
        }
        Answer(false);
        // Gives a wrongly raised box or a late unlink a second to show up before their absence is
        // checked.
        RunFor(1.0);
        EXPECT_FALSE(BoxShowing());
        EXPECT_TRUE(unlinked.empty());
    }
}

}  // namespace
