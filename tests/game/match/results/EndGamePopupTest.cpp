/*
 * Drives the end-of-match screen through its reveal and out to the menu, checking what a player
 * would see at each stage. A test builds a result record, shows the popup with it, and steps
 * engine time until the reveal stops, sampling texts and star animators on the way. Stars come
 * first, then the banner and the trophy count, and the arrow, chest and disappearance of the skip
 * button mark the end. Leaving the screen goes through an account refresh, which a fake client
 * holds open until the test completes it. Scene loads are recorded in a list and not carried out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Prefabs.h"
#include "engine/platform/localisation/Localisation.h"
#include "engine/ui/RectTransform.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/match/play/GameUiManager.h"
#include "game/match/results/EndGamePopup.h"
#include "game/match/results/EndGamePopupBuilder.h"
#include "game/ui/IconTables.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/Messager.h"
#include "game/ui/UiPrefabs.h"
#include "tests/game/ui/UiRig.h"

using namespace Corvane;
using Corvane::Gameplay::ScoreUploadResult;
using Corvane::Gameplay::UI::EndGamePopup;
using Corvane::Gameplay::UI::EndGamePopupBuilder;
using Corvane::Gameplay::UI::EndGamePopUpData;

namespace {

// Keeps the callbacks and calls neither, so a test decides when the refresh ends and whether it
// succeeds. This makes the state between request and answer observable. A second request replaces
// the stored callbacks, and the counter tells a retry from the first attempt.
class FakeAccountClient : public Gameplay::UI::IAccountDetailClient {
  public:
    void GetAccountDetail(std::function<void()> success,
                          std::function<void(const Core::GenericJson&)> failure) override {
        ++calls;
        lastSuccess = std::move(success);
        lastFailure = std::move(failure);
    }
    int calls = 0;
    std::function<void()> lastSuccess;
    std::function<void(const Core::GenericJson&)> lastFailure;
};

class EndGamePopupTest : public UiRig::UiFrameworkTest {
  protected:
    void SetUp() override {
        UiFrameworkTest::SetUp();
        // The popup's failure and waiting paths reach the message box and loading panel through
        // their static instances, so both must exist before a test presses proceed.
        Engine::Prefabs::Instantiate(Engine::Prefab(&Core::UiPrefabs::BuildMessager));
        Engine::Prefabs::Instantiate(Engine::Prefab(&Core::UiPrefabs::BuildLoadingPanel));
        popup = EndGamePopupBuilder::Build();
        // Stands in for the scene change: a test sees which scene was asked for, and how often,
        // while the popup stays alive.
        popup->loadScene = [this](const std::string& name) { loadedScenes.push_back(name); };
        popup->accountDetailClient = &account;
        // Lets start-up settle, then empties the log so that later searches find only what the
        // test itself caused.
        RunFor(0.5);
        log.Clear();
    }

    // Builds a successful result in which each side's stars are 3 minus the other side's hit
    // points: Record(2, 0, 10) gives the local player 3 stars and the opponent 1. Nothing is
    // clamped here, so hit points of 5 and -2 yield star counts of -2 and 5, and the popup has to
    // limit them. A chest of -1 means that none was won.
    EndGamePopUpData Record(int localHp, int opponentHp, int trophies, int chest = -1) {
        EndGamePopUpData data;
        data.localPlayerName = "Me";
        data.opponentName = "Rival";
        data.localPlayerHp = localHp;
        data.opponentPlayerHp = opponentHp;
        data.opponentStars = 3 - localHp;
        data.localStars = 3 - opponentHp;
        data.resultData.status = ScoreUploadResult::SuccessOperationStatus;
        data.resultData.trophyChange = trophies;
        data.resultData.chestGet = chest;
        data.resultData.goldGet = 35;
        return data;
    }

    // Shows the screen and records every value the trophy text takes until the reveal ends.
    std::vector<std::string> ShowAndWatchTrophies(const EndGamePopUpData& data,
                                                  double maxSeconds = 10.0) {
        EndGamePopupBuilder::Show(*popup, data);
        std::vector<std::string> seen;
        // The text is read before the end of the reveal is tested, so the value shown in the last
        // frame is still recorded. Repeats are dropped, which makes the list independent of the
        // frame rate.
        TimeUntil(
            [&] {
                const std::string& now = popup->trophyEarnedText->text();
                if (seen.empty() || seen.back() != now) seen.push_back(now);
                return !popup->RevealRunning();
            },
            maxSeconds);
        return seen;
    }

    static bool StarLit(Engine::Animator* star) {
        // A star counts as lit when it rests in Earned or when its Reward clip has played through,
        // which a normalised time of 1 or more means. A star still in the middle of the clip does
        // not count.
        Engine::AnimatorStateInfo info = star->GetCurrentAnimatorStateInfo();
        return info.IsName("Earned") || (info.IsName("Reward") && info.normalizedTime >= 1.0f);
    }
    std::vector<Engine::Animator*> LocalStars() const {
        // Position k holds star k + 1; the checks that index into this list rely on that order.
        return {popup->localPlayerStar1Animator.get(), popup->localPlayerStar2Animator.get(),
                popup->localPlayerStar3Animator.get()};
    }
    std::vector<Engine::Animator*> OpponentStars() const {
        return {popup->opponentStar1Animator.get(), popup->opponentStar2Animator.get(),
                popup->opponentStar3Animator.get()};
    }
    static int LitCount(const std::vector<Engine::Animator*>& stars) {
        int lit = 0;
        for (Engine::Animator* s : stars)
            lit += StarLit(s) ? 1 : 0;
        return lit;
    }

    EndGamePopup* popup = nullptr;
    FakeAccountClient account;
    std::vector<std::string> loadedScenes;
};

// One row of the result table: the hit points put in and the stars and banner expected out.
struct StarCase {
    int localHp;
    int opponentHp;
    int localStars;
    int opponentStars;
    const char* banner;  // "won", "lost", "draw"
};

class EndGamePopupStarsTest : public EndGamePopupTest,
                              public ::testing::WithParamInterface<StarCase> {};

TEST_P(EndGamePopupStarsTest, RevealsTheEarnedStarsAndTheBannerOfTheResult) {
    const StarCase c = GetParam();
    // The trophy list is not needed here; the call serves to run the reveal to its end, since
    // stars and banner are final only then.
    ShowAndWatchTrophies(Record(c.localHp, c.opponentHp, 10));

    EXPECT_EQ(popup->LocalPlayerStarsEarned(), c.localStars);
    EXPECT_EQ(popup->OpponentStarsEarned(), c.opponentStars);
    EXPECT_EQ(LitCount(LocalStars()), c.localStars);
    EXPECT_EQ(LitCount(OpponentStars()), c.opponentStars);
    // Stars beyond the earned number must not have been touched at all, which is stricter than not
    // being lit.
    for (int k = c.localStars; k < 3; ++k)
        EXPECT_TRUE(LocalStars()[k]->GetCurrentAnimatorStateInfo().IsName("Idle")) << k;

    Engine::Animator* won = popup->localPlayerWonTextAnimator.get();
    Engine::Animator* lost = popup->localPlayerLostTextAnimator.get();
    Engine::Animator* draw = popup->localPlayerDrawTextAnimator.get();
    std::string banner = c.banner;
    // Comparing each banner with the expected name also proves that the other two are hidden.
    EXPECT_EQ(won->gameObject().activeSelf(), banner == "won");
    EXPECT_EQ(lost->gameObject().activeSelf(), banner == "lost");
    EXPECT_EQ(draw->gameObject().activeSelf(), banner == "draw");
    const std::string expectedBg = banner == "won"    ? popup->winBg
                                   : banner == "lost" ? popup->loseBg
                                                      : popup->drawBg;
    EXPECT_TRUE(popup->backgroundImg->gameObject().activeSelf());
    EXPECT_EQ(popup->backgroundImg->sprite(), expectedBg);
    EXPECT_EQ(popup->opponentNameText->text(), "Rival");
    EXPECT_EQ(popup->localPlayerNameText->text(), "Me");
}

// In the last row the raw counts are 3 - (-2) = 5 for the local player and 3 - 5 = -2 for the
// opponent, which must be shown as 3 and 0.
INSTANTIATE_TEST_SUITE_P(
    Results, EndGamePopupStarsTest,
    ::testing::Values(StarCase{2, 0, 3, 1, "won"},   // won 3 to 1
                      StarCase{1, 1, 2, 2, "draw"},  // equal hit points
                      StarCase{0, 3, 0, 3, "lost"},  // lost without taking a hit point
                      StarCase{3, 3, 0, 0, "draw"},  // nobody scored
                      // more hit points than stars, or a negative count, stay within 0 to 3
                      StarCase{5, -2, 3, 0, "won"}));

TEST_F(EndGamePopupTest, StarsAppearOneAfterAnotherOpponentFirst) {
    EndGamePopupBuilder::Show(*popup, Record(2, 0, 0));  // local 3 stars, opponent 1
    std::vector<std::string> order;
    // The opponent's stars take positions 0 to 2 and the local ones 3 to 5, so position 3 is named
    // loc1.
    auto stars = OpponentStars();
    for (auto* s : LocalStars())
        stars.push_back(s);
    // A star is noted in the first frame in which it has left Idle, and once only. With one
    // opponent star earned, opp2 and opp3 must never enter the list.
    TimeUntil([&] {
        for (size_t i = 0; i < stars.size(); ++i) {
            std::string name = (i < 3 ? "opp" : "loc") + std::to_string(i % 3 + 1);
            bool started = !stars[i]->GetCurrentAnimatorStateInfo().IsName("Idle");
            if (started && std::find(order.begin(), order.end(), name) == order.end())
                order.push_back(name);
        }
        return !popup->RevealRunning();
    });
    EXPECT_EQ(order, (std::vector<std::string>{"opp1", "loc1", "loc2", "loc3"}));
}

TEST_F(EndGamePopupTest, PositiveTrophyChangeCountsUpByStepsEveryTenthOfASecond) {
    // Hit points of 3 on both sides give zero stars each, which leaves the count as the only part
    // of the reveal that takes time. A change of 20 is counted in ten steps of 2.
    EndGamePopupBuilder::Show(*popup, Record(3, 3, 20));  // no stars: the count starts at once
    std::vector<std::string> seen;
    std::vector<double> at;
    TimeUntil([&] {
        const std::string& now = popup->trophyEarnedText->text();
        if (seen.empty() || seen.back() != now) {
            seen.push_back(now);
            at.push_back(Engine::Time::timeAsDouble());
        }
        return !popup->RevealRunning();
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "2", "4", "6", "8", "10", "12", "14", "16", "18",
                                              "20"}));
    ASSERT_EQ(at.size(), 11u);
    // The first entry is the initial 0, so measuring starts at the tick that shows 2. From there
    // to 20 there are nine gaps of 0.1 s, hence 0.9 s.
    EXPECT_NEAR(at.back() - at[1], 0.9, 0.05);  // ten ticks, 0.1 s apart
}

TEST_F(EndGamePopupTest, NegativeTrophyChangeShowsItsValueAtTheFirstTick) {
    auto seen = ShowAndWatchTrophies(Record(3, 3, -20));
    // A loss is not counted down: the initial 0 is followed directly by the final value.
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "-20"}));
    EXPECT_EQ(popup->gainLossTrophyIndicator->sprite(), popup->lossTrophySprite);
    EXPECT_TRUE(popup->gainLossTrophyIndicator->gameObject().activeSelf());
}

TEST_F(EndGamePopupTest, ZeroAndTinyChangesShowAtOnceAndZeroHasNoArrow) {
    struct Case {
        int change;
        bool arrowShown;
    };
    for (Case c : {Case{0, false}, Case{-1, true}, Case{1, true}}) {
        auto seen = ShowAndWatchTrophies(Record(3, 3, c.change));
        EXPECT_EQ(seen.back(), std::to_string(c.change));
        // At most the initial 0 and the final value may appear. For a change of 0 the two are the
        // same text, so the list has one entry.
        EXPECT_LE(seen.size(), 2u);
        EXPECT_EQ(popup->gainLossTrophyIndicator->gameObject().activeSelf(), c.arrowShown)
            << "trophy change " << c.change;
        // Hides the popup so that the next case is shown from the inactive state, as it would be
        // after a new match.
        popup->gameObject().SetActive(false);
    }
}

TEST_F(EndGamePopupTest, EndOfRevealHidesSkipAndShowsTheArrow) {
    EndGamePopupBuilder::Show(*popup, Record(2, 1, 12));
    // One frame is enough to start the reveal but not to finish it, so these checks describe the
    // running state.
    Frames(1);
    EXPECT_TRUE(popup->skipAnimButton->gameObject().activeSelf());
    EXPECT_FALSE(popup->gainLossTrophyIndicator->gameObject().activeSelf());
    EXPECT_FALSE(popup->backgroundImg->gameObject().activeSelf());
    TimeUntil([&] { return !popup->RevealRunning(); });
    EXPECT_FALSE(popup->skipAnimButton->gameObject().activeSelf());
    EXPECT_TRUE(popup->gainLossTrophyIndicator->gameObject().activeSelf());
    EXPECT_EQ(popup->gainLossTrophyIndicator->sprite(), popup->gainTrophySprite);
    EXPECT_EQ(popup->trophyEarnedText->text(), "12");
    // The coins come from the gold in the record, which Record sets to 35.
    EXPECT_EQ(popup->CoinsEarned(), 35);
}

TEST_F(EndGamePopupTest, SkipDuringTheStarsFinishesEveryStarAtOnceAndEndsOnTheFinalValue) {
    EndGamePopupBuilder::Show(*popup, Record(1, 0, 30));  // 3 local, 2 opponent stars
    RunFor(0.1);                                          // the first star is under way
    // These two stop the test unless the tap really lands in the middle of the first star's clip;
    // otherwise the skip would have nothing to cut short.
    ASSERT_TRUE(popup->opponentStar1Animator->GetCurrentAnimatorStateInfo().IsName("Reward"));
    ASSERT_LT(popup->opponentStar1Animator->GetCurrentAnimatorStateInfo().normalizedTime, 1.0f);
    TapOn(popup->skipAnimButton->gameObject());

    std::vector<std::string> seen;
    // Measures from the tap onward. Five stars are earned here, so the short limit below can be
    // met only if the stars do not play out their clips.
    double took = TimeUntil([&] {
        const std::string& now = popup->trophyEarnedText->text();
        if (seen.empty() || seen.back() != now) seen.push_back(now);
        return !popup->RevealRunning();
    });
    EXPECT_TRUE(popup->SkipAnim());
    EXPECT_FALSE(popup->skipAnimButton->gameObject().activeSelf());
    // One frame per remaining star and the banner, then the first count-up tick.
    EXPECT_LT(took, 0.35);
    EXPECT_EQ(seen.back(), "30");
    EXPECT_LE(seen.size(), 2u);  // no count-up steps: straight to the final value
    // Skipping shortens the reveal but must not lose any stars: 3 - 0 = 3 for the local player and
    // 3 - 1 = 2 for the opponent.
    EXPECT_EQ(LitCount(LocalStars()), 3);
    EXPECT_EQ(LitCount(OpponentStars()), 2);
}

TEST_F(EndGamePopupTest, NoChestWonShowsNoChest) {
    // The popup must treat -1 as no chest and not try to look it up.
    ShowAndWatchTrophies(Record(2, 0, 10, -1));
    EXPECT_FALSE(popup->WonChest());
    EXPECT_EQ(popup->selectedChestInfo, nullptr);
    EXPECT_FALSE(popup->chestEarnedObject->activeSelf());
}

TEST_F(EndGamePopupTest, ChestWonShowsItsNameAndUnlockedPictureAtTheEnd) {
    auto* config = Engine::GameObject::Create("Config")->AddComponent<SDK::GameInfoManager>();
    Core::GameConfiguration configuration;
    Core::ChestGameInfo chest;
    // The chest is matched by type, so the configuration entry, the icon group and the number in
    // the record must name the same one.
    chest.chest_type = Core::ChestType::Ancient;
    chest.chest_name = "Ancient Chest";
    configuration.allChestDataInfo.push_back(chest);
    config->gameConfig = configuration;
    // Static because the source below returns its address; the icons must outlive the call, and a
    // lambda without captures can still reach them.
    static Core::ChestIconGroup icons{Core::ChestType::Ancient, "Sprites/Chests/AncientOpen.svg",
                                      "", "", ""};
    config->SetChestIconSource([](Core::ChestType) { return &icons; });
    popup->gameInfoManager = config;

    EndGamePopupBuilder::Show(*popup, Record(2, 0, 10, static_cast<int>(Core::ChestType::Ancient)));
    Frames(2);
    // Whether a chest was won is settled as soon as the screen is shown, while its picture waits
    // for the end.
    EXPECT_TRUE(popup->WonChest());
    EXPECT_FALSE(popup->chestEarnedObject->activeSelf());  // only once the reveal is over
    TimeUntil([&] { return !popup->RevealRunning(); });
    EXPECT_TRUE(popup->chestEarnedObject->activeSelf());
    EXPECT_EQ(popup->chestEarnedText->text(), "Ancient Chest");
    EXPECT_EQ(popup->chestEarnedImg->sprite(), "Sprites/Chests/AncientOpen.svg");
}

TEST_F(EndGamePopupTest, ChestUnknownToTheConfigurationIsLeftOutWithAWarning) {
    auto* config = Engine::GameObject::Create("Config")->AddComponent<SDK::GameInfoManager>();
    // The manager is present but its configuration lists no chests, so the lookup fails although
    // the record does name one. The popup then behaves as if no chest had been won and says so in
    // the log.
    config->gameConfig = Core::GameConfiguration{};
    popup->gameInfoManager = config;
    ShowAndWatchTrophies(Record(2, 0, 10, static_cast<int>(Core::ChestType::Mystery)));
    EXPECT_FALSE(popup->WonChest());
    EXPECT_FALSE(popup->chestEarnedObject->activeSelf());
    EXPECT_TRUE(log.Contains("no chest entry"));
}

TEST_F(EndGamePopupTest, EventPanelsAreMadeInOrderUnderTheirParent) {
    std::vector<std::string> shown;
    Engine::GameObject* parentSeen = nullptr;
    // The popup leaves building an event panel to this hook and passes it the parent and the
    // event's data string unchanged.
    popup->onEndGameShowPanel = [&](Engine::GameObject* parent, const std::string& data,
                                    Core::GameEventType) {
        parentSeen = parent;
        shown.push_back(data);
    };
    popup->gameObject().SetActive(true);
    std::vector<Core::EventsData> events{{Core::GameEventType::MedalEvent, "{\"medals\":3}"},
                                         {Core::GameEventType::MedalEvent, "{\"medals\":4}"}};
    // Called directly to hand over the events, so the popup is activated by hand first. The
    // opponent's name and stars come before the local player's here, whereas ShowEndGamePopUp
    // takes the local player first.
    popup->InitSetup("Rival", "Me", 1, 2, Record(2, 1, 5).resultData, events);
    EXPECT_EQ(shown, (std::vector<std::string>{"{\"medals\":3}", "{\"medals\":4}"}));
    EXPECT_EQ(parentSeen, popup->extraDetailPanelSpawnAt.get());
}

TEST_F(EndGamePopupTest, ShowingAgainStartsTheRevealAfresh) {
    ShowAndWatchTrophies(Record(2, 0, 10));
    // Sets the skip flag, and the win has left its banner up. The second showing must clear both,
    // or the new reveal would rush through under the wrong banner.
    popup->OnSkipAnimButtonPressed();
    popup->gameObject().SetActive(false);
    // Now 0 hit points against 2, a defeat, so the banner must change from won to lost.
    EndGamePopupBuilder::Show(*popup, Record(0, 2, -8));
    Frames(1);
    EXPECT_FALSE(popup->SkipAnim());
    EXPECT_TRUE(popup->skipAnimButton->gameObject().activeSelf());
    EXPECT_FALSE(popup->localPlayerWonTextAnimator->gameObject().activeSelf());
    TimeUntil([&] { return !popup->RevealRunning(); });
    EXPECT_TRUE(popup->localPlayerLostTextAnimator->gameObject().activeSelf());
    EXPECT_FALSE(popup->localPlayerWonTextAnimator->gameObject().activeSelf());
}

TEST_F(EndGamePopupTest, ProceedRefreshesTheAccountThenGoesToTheMenu) {
    ShowAndWatchTrophies(Record(2, 0, 10));
    TapOn(popup->proceedButton->gameObject());
    RunFor(0.2);
    ASSERT_EQ(account.calls, 1);
    EXPECT_TRUE(Core::LoadingPanel::instance()->IsPanelShown());
    // The request is still open: the loading panel covers the screen and no scene may be loaded
    // before the answer arrives.
    EXPECT_TRUE(loadedScenes.empty());
    account.lastSuccess();
    EXPECT_EQ(loadedScenes, (std::vector<std::string>{"MenuScene"}));
    // The panel needs a moment to go away after the answer, so it is checked only after some time
    // has passed.
    RunFor(0.6);
    EXPECT_FALSE(Core::LoadingPanel::instance()->IsPanelShown());
}

TEST_F(EndGamePopupTest, FailedRefreshOffersARetryThroughTheMessageBox) {
    ShowAndWatchTrophies(Record(2, 0, 10));
    // Calls the handler directly; the tap on the button itself is covered by the test above.
    popup->OnProceedButtonPressed();
    ASSERT_EQ(account.calls, 1);
    Core::GenericJson failure;
    failure.status = 500;
    failure.description = "Server unreachable";
    account.lastFailure(failure);
    Frames(2);
    Core::Messager* box = Core::Messager::instance();
    ASSERT_TRUE(Core::Messager::IsShowing());
    // The title is a localised text, while the content is the description carried by the failure.
    EXPECT_EQ(box->messageTitle->text(), Engine::Localisation::Get("ErrorMsg/FailErrorHead"));
    EXPECT_EQ(box->messageContent->text(), "Server unreachable");
    // With the negative button hidden, retrying is the one choice the box offers.
    EXPECT_FALSE(box->negativeButton->gameObject().activeSelf());
    // A failed refresh must leave the player on this screen, with the loading panel gone so that
    // the box can be used.
    EXPECT_TRUE(loadedScenes.empty());
    RunFor(0.6);
    EXPECT_FALSE(Core::LoadingPanel::instance()->IsPanelShown());

    TapOn(box->affirmativeButton->gameObject());
    RunFor(0.2);
    EXPECT_EQ(account.calls, 2);  // asked again
    // The retry stored new callbacks, so this answers the second request, and the scene is loaded
    // exactly once.
    account.lastSuccess();
    EXPECT_EQ(loadedScenes, (std::vector<std::string>{"MenuScene"}));
}

TEST_F(EndGamePopupTest, WithoutAnAccountServiceProceedGoesStraightToTheMenu) {
    popup->accountDetailClient = nullptr;
    ShowAndWatchTrophies(Record(2, 0, 10));
    popup->OnProceedButtonPressed();
    // No frames run in between: without a client the scene is asked for inside the press itself.
    EXPECT_EQ(loadedScenes, (std::vector<std::string>{"MenuScene"}));
    EXPECT_TRUE(log.Contains("no account service"));
}

TEST_F(EndGamePopupTest, ContinueSitsInTheMiddleAndSkipClearOfIt) {
    EndGamePopupBuilder::Show(*popup, Record(2, 0, 20));
    Frames(1);
    // The button's parent serves as the frame. Rectangles are taken in canvas space, which makes
    // those of different parents comparable.
    auto* window = popup->proceedButton->gameObject().transform().parent();
    const Engine::Rect frame =
        window->gameObject().GetComponent<Engine::RectTransform>()->GetCanvasRect();
    const Engine::Rect proceed =
        popup->proceedButton->gameObject().GetComponent<Engine::RectTransform>()->GetCanvasRect();
    const Engine::Rect skip =
        popup->skipAnimButton->gameObject().GetComponent<Engine::RectTransform>()->GetCanvasRect();
    EXPECT_NEAR(proceed.center().x, frame.center().x, 0.5f);
    // Both buttons are on screen during the reveal, so an overlap would let a tap meant for one
    // reach the other.
    EXPECT_FALSE(skip.Overlaps(proceed)) << "skip shows beside continue while the reveal runs";
    EXPECT_LE(skip.xMax(), frame.xMax());
}

TEST_F(EndGamePopupTest, BothNamesShowWhateverTheResultAndAnUnnamedOpponentIsBuster) {
    struct Case {
        int localHp, opponentHp;
        const char* opponent;
        const char* shown;
    };
    // Covers a win, a loss and a draw, because the names must not depend on which banner appears.
    // An empty opponent name is replaced by Buster.
    for (Case c : {Case{2, 0, "Rival", "Rival"}, Case{0, 2, "Rival", "Rival"},
                   Case{0, 2, "", "Buster"}, Case{1, 1, "", "Buster"}}) {
        EndGamePopUpData data = Record(c.localHp, c.opponentHp, -12);
        data.opponentName = c.opponent;
        EndGamePopupBuilder::Show(*popup, data);
        TimeUntil([&] { return !popup->RevealRunning(); });
        EXPECT_EQ(popup->opponentNameText->text(), c.shown) << c.localHp << "-" << c.opponentHp;
        EXPECT_EQ(popup->localPlayerNameText->text(), "Me");
        popup->gameObject().SetActive(false);
    }
}

TEST_F(EndGamePopupTest, MatchScreenResultsHookShowsTheScreenWithTheRecord) {
    auto* ui = Engine::GameObject::Create("GameUi")->AddComponent<Gameplay::UI::GameUiManager>();
    // Connecting must not open the popup; only the later call on GameUiManager may do that.
    EndGamePopupBuilder::ConnectTo(*ui, *popup);
    EXPECT_FALSE(popup->gameObject().activeSelf());
    ScoreUploadResult result;
    result.status = 200;
    result.trophyChange = 15;
    // Hit points of 2 and 0 pass through the hook and become 3 - 0 = 3 and 3 - 2 = 1 stars.
    ui->ShowEndGamePopUp("Me", "Rival", 2, 0, result);
    EXPECT_TRUE(popup->gameObject().activeSelf());
    EXPECT_EQ(popup->LocalPlayerStarsEarned(), 3);
    EXPECT_EQ(popup->OpponentStarsEarned(), 1);
    EXPECT_EQ(popup->TrophiesEarned(), 15);
    TimeUntil([&] { return !popup->RevealRunning(); });
    EXPECT_TRUE(popup->localPlayerWonTextAnimator->gameObject().activeSelf());
    EXPECT_EQ(popup->trophyEarnedText->text(), "15");
}

}  // namespace
