/*
 * Plays the end of a match through a PlayRig: EndGame starts the sequence, a frame lets the upload
 * run, and the test answers by calling the callbacks that FakeUploadClient kept. A status of 200
 * opens the results and reports to analytics; another status, or no client at all, ends in a
 * message whose confirm uploads again. The client has to be set before EndGame, because the rig
 * leaves scoreUploadClient alone. End triggers from the clock and from the hit points that meet in
 * one moment must still give a single end.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "tests/game/match/play/PlayRig.h"

using namespace PlayTest;

namespace {

// The fixed trophyChange of 12 lets a test see that the service's answer reaches the pop-up
// unchanged.
ScoreUploadResult Answer(int status, std::string description = "") {
    ScoreUploadResult r;
    r.status = status;
    r.description = std::move(description);
    r.trophyChange = 12;
    return r;
}

TEST(MatchEndSequenceTest, WithoutAWebClientTheUploadFailsAtOnceAndIsOfferedAgain) {
    PlayRig rig;
    rig.end->EndGame(nullptr, 0.0f);
    rig.Frames(1);
    ASSERT_EQ(rig.dialogs.messages.size(), 1u);
    EXPECT_EQ(rig.dialogs.messages[0].first, "Opps");
    EXPECT_EQ(rig.dialogs.messages[0].second, "Something went wrong, API not found. (500-F)");
    // Confirm retries inside this call: no frame runs before the second message is checked.
    // UploadAttempts counts the first try too, hence 2.
    rig.dialogs.lastConfirm();
    EXPECT_EQ(rig.dialogs.messages.size(), 2u);
    EXPECT_EQ(rig.end->UploadAttempts(), 2);
}

TEST(MatchEndSequenceTest, HeadlessWithoutDialogsTheFailureIsLogged) {
    // false leaves the sequence's dialogs pointer null, which sends the failure text to the log
    // instead.
    PlayRig rig(false);
    Engine::LogCapture log;
    rig.end->EndGame(nullptr, 0.0f);
    rig.Frames(1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning,
                             "Score upload failed: Something went wrong, API not found. (500-F)"));
}

TEST(MatchEndSequenceTest, SuccessShowsTheResultsWithStarsAndStopsTheClock) {
    PlayRig rig;
    FakeUploadClient client;
    rig.end->scoreUploadClient = &client;
    rig.players->SetOpponentName("Rival");
    // Started so that the last check proves a stop; a clock that had not run would pass it as
    // well.
    rig.clock->StartTimer();
    rig.players->OnLocalBarrierDamaged(false);  // 2 against 3
    rig.end->EndGame(nullptr, 0.0f);
    rig.Frames(1);
    ASSERT_EQ(client.requests.size(), 1u);
    EXPECT_EQ(rig.dialogs.loadingShown, 1);
    client.success(Answer(200));
    EXPECT_EQ(rig.dialogs.loadingHidden, 1);
    ASSERT_TRUE(rig.ui->endGamePopUp.has_value());
    EXPECT_EQ(rig.ui->endGamePopUp->localPlayerName, "Me");
    EXPECT_EQ(rig.ui->endGamePopUp->opponentName, "Rival");
    // Stars are the hits on the other side: one hit on the local barrier gives the opponent 1 and
    // leaves the local player 0.
    EXPECT_EQ(rig.ui->endGamePopUp->opponentStars, 1);
    EXPECT_EQ(rig.ui->endGamePopUp->localStars, 0);
    EXPECT_EQ(rig.ui->endGamePopUp->resultData.trophyChange, 12);
    EXPECT_FALSE(rig.clock->IsRunning());
}

TEST(MatchEndSequenceTest, AnswerOtherThanSuccessIsAFailureRetriedOnConfirm) {
    PlayRig rig;
    FakeUploadClient client;
    rig.end->scoreUploadClient = &client;
    rig.end->EndGame(nullptr, 0.0f);
    rig.Frames(1);
    // The refusal arrives through the success callback, so the status decides, not the callback.
    // The message joins description and status: "Not found" and 315 give "Not found (315-F)".
    client.success(Answer(315, "Not found"));
    ASSERT_EQ(rig.dialogs.messages.size(), 1u);
    EXPECT_EQ(rig.dialogs.messages[0].second, "Not found (315-F)");
    EXPECT_FALSE(rig.ui->endGamePopUp.has_value());
    rig.dialogs.lastConfirm();
    EXPECT_EQ(client.requests.size(), 2u);
    client.retry();  // a time-out uploads again at once
    EXPECT_EQ(client.requests.size(), 3u);
}

TEST(MatchEndSequenceTest, DrawIsNoWinAndBotTrophiesComeFromStoredSettings) {
    PlayRig rig;
    FakeUploadClient client;
    rig.end->scoreUploadClient = &client;
    // Has to follow the rig's constructor, which resets this flag to false.
    rig.SetBot(true);
    Engine::PlayerPrefs::SetInt("CachedBotTrophy", 41);
    rig.end->EndGame(nullptr, 0.0f);
    rig.Frames(1);
    ASSERT_EQ(client.requests.size(), 1u);
    // No barrier was hit, so both sides are level at 3, and level is not a win.
    EXPECT_FALSE(client.requests[0].isWin);
    EXPECT_EQ(client.requests[0].botTrophy, 41);
    EXPECT_EQ(rig.bot.saves, 1);
}

TEST(MatchEndSequenceTest, TimerAndBarrierEndingInTheSameMomentEndOnce) {
    PlayRig rig;
    FakeUploadClient client;
    rig.end->scoreUploadClient = &client;
    int left = 0;
    rig.end->leaveRoom = [&] { ++left; };
    // Both phones' clocks run out in the same frame as the last barrier hit.
    MessageInfo remote{true, false, 900};
    // Three hits use up the 3 hit points, so this end comes before the timer messages below.
    for (int i = 0; i < 3; ++i)
        rig.players->OnLocalBarrierDamaged(true);
    rig.sender.Send({"EndGameOnTimerEnd", {}}, MessageTarget::All);
    rig.router.Dispatch({"EndGameOnTimerEnd", {}}, remote);
    rig.router.Dispatch({"EndGameOnPlayerBehaviour", {}}, remote);
    // 100 frames are 2 s, longer than the one-second wait after a time's-up text, so a late second
    // upload would be counted here.
    rig.Frames(100);
    EXPECT_EQ(rig.end->EndCount(), 1);
    EXPECT_EQ(client.requests.size(), 1u);
    EXPECT_EQ(left, 1);
    EXPECT_TRUE(rig.ui->popUpTexts.empty());  // the hit points' end has no time's-up text
}

TEST(MatchEndSequenceTest, AnAcceptedUploadReportsTheMatchOnceAndABotMatchsWinner) {
    using Completion = FakeAnalytics::Completion;
    struct Case {
        const char* name;
        bool bot;
        // Both sides start with 3 points, and wins and losses record what the winner has left: 2
        // local hits against 3 leave the local player 1, so wins is {1}.
        int localHits, opponentHits;
        int firstStatus;  // a refusal is offered again, and the second try is accepted
        std::vector<int> wins, losses;
        Completion completion;  // win, stars won, stars lost
    } cases[] = {
        {"won", true, 0, 2, 200, {3}, {}, {true, 2, 0}},
        {"won narrowly", true, 2, 3, 200, {1}, {}, {true, 3, 2}},
        {"lost", true, 2, 1, 200, {}, {2}, {false, 1, 2}},
        {"draw", true, 1, 1, 200, {}, {}, {false, 1, 1}},
        {"accepted at the second try", true, 0, 2, 315, {3}, {}, {true, 2, 0}},
        {"against a player", false, 1, 0, 200, {}, {}, {false, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, so that hit points and recorded calls do not carry over.
        PlayRig rig;
        FakeUploadClient client;
        rig.end->scoreUploadClient = &client;
        rig.SetBot(c.bot);
        rig.gates->OccultGateSetup();
        for (int i = 0; i < c.localHits; ++i)
            rig.players->OnLocalBarrierDamaged(i % 2 == 0);
        if (c.bot)
            for (int i = 0; i < c.opponentHits; ++i)
                rig.players->OnOpponentBarrierDamaged(i % 2 == 0);
        rig.end->EndGame(nullptr, 0.0f);
        rig.Frames(1);
        // A failed ASSERT leaves the whole test, so the cases after it do not run.
        ASSERT_EQ(client.requests.size(), 1u);
        // Nothing is reported before the service has accepted the result.
        EXPECT_TRUE(rig.analytics.completions.empty());
        client.success(Answer(c.firstStatus));
        if (c.firstStatus != 200) {
            EXPECT_TRUE(rig.analytics.completions.empty());
            EXPECT_TRUE(rig.analytics.wins.empty());
            rig.dialogs.lastConfirm();
            ASSERT_EQ(client.requests.size(), 2u);
            client.success(Answer(200));
        }
        EXPECT_EQ(rig.analytics.wins, c.wins);
        EXPECT_EQ(rig.analytics.losses, c.losses);
        ASSERT_EQ(rig.analytics.completions.size(), 1u);
        EXPECT_TRUE(rig.analytics.completions[0] == c.completion);
        // The reported counts are the stars, not the spent machines: three hits report 3 although
        // a gate holds two machines.
        EXPECT_EQ(rig.analytics.completions[0].occultDestroy, rig.ui->endGamePopUp->localStars);
        EXPECT_EQ(rig.analytics.completions[0].occultDestroyed,
                  rig.ui->endGamePopUp->opponentStars);
    }
}

}  // namespace
