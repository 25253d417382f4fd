/*
 * Checks how hits on either barrier turn into hit points, messages to the other phone, destroyed
 * machines, analytics reports and a single match end. The tests call the players manager directly
 * or dispatch a message through the router as if it came from the other phone, then read the
 * results from the rig's recording parts. Hits and reports take effect within the call, but an
 * upload request reaches the client only after a frame has run. The match must be ongoing for a
 * hit to count.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/game/match/play/PlayRig.h"

using namespace PlayTest;

namespace {

struct PlayersFixture : ::testing::Test {
    PlayRig rig;
    FakeUploadClient client;
    // The order matters: laying out the gates can send messages of its own, so the record is
    // cleared last. Otherwise the first entry of SentMessages would not be the one a test caused.
    void SetUp() override {
        rig.end->scoreUploadClient = &client;
        rig.gates->OccultGateSetup();
        rig.sender.ClearSent();
    }
};

TEST_F(PlayersFixture, LocalHitCostsAHitPointAndTellsTheOtherPhone) {
    rig.players->OnLocalBarrierDamaged(true);
    EXPECT_EQ(rig.players->GetLocalPlayerHp(), 2);
    ASSERT_EQ(rig.sender.CountSent("UpdateOpponentHp"), 1);
    const auto& sent = rig.sender.SentMessages()[0];
    EXPECT_EQ(sent.target, MessageTarget::Others);
    // The value travels as int16_t. std::get throws if the argument holds another type, so this
    // checks the type as well as the number.
    EXPECT_EQ(std::get<int16_t>(sent.message.args[0]), 2);
    EXPECT_EQ(rig.gates->DestroyedOccultMachine(true), 1);
    EXPECT_EQ(rig.sender.CountSent("EndGameOnPlayerBehaviour"), 0);
    EXPECT_TRUE(rig.Ongoing());
}

// The flags run true, false, true, so the first two hits set off both machines and the third finds
// none left. That is why 3 hits give a myOccultBoom of 2.
TEST_F(PlayersFixture, LastHitAnnouncesTheEndToBothPhonesAndEndsOnce) {
    for (int i = 0; i < 3; ++i)
        rig.players->OnLocalBarrierDamaged(i % 2 == 0);
    EXPECT_EQ(rig.players->GetLocalPlayerHp(), 0);
    ASSERT_EQ(rig.sender.CountSent("EndGameOnPlayerBehaviour"), 1);
    EXPECT_EQ(rig.sender.SentMessages().back().target, MessageTarget::All);
    EXPECT_FALSE(rig.Ongoing());
    EXPECT_EQ(rig.end->EndCount(), 1);

    // Late hits are ignored.
    Engine::LogCapture log;
    rig.players->OnLocalBarrierDamaged(true);
    EXPECT_TRUE(log.Contains("Game is not ongoing"));
    EXPECT_EQ(rig.players->GetLocalPlayerHp(), 0);

    // No delay, but the upload still waits for the next frame.
    EXPECT_TRUE(client.requests.empty());
    rig.Frames(1);
    ASSERT_EQ(client.requests.size(), 1u);
    EXPECT_FALSE(client.requests[0].isWin);
    EXPECT_EQ(client.requests[0].myOccultBoom, 2);
    EXPECT_EQ(client.requests[0].oppOccultBoom, 0);
    EXPECT_EQ(client.requests[0].botTrophy, 1);
}

TEST_F(PlayersFixture, EveryHitOnTheLocalBarrierIsReportedWithTheGhostsStillComing) {
    rig.lanes.localGhosts = 7;
    rig.players->OnLocalBarrierDamaged(true);
    // The lane count is changed before each hit because the report takes the number at the moment
    // of the hit: 7 for the first, 31 for the second.
    rig.lanes.localGhosts = 31;
    rig.players->OnLocalBarrierDamaged(false);
    EXPECT_EQ(rig.analytics.ghostsAtEnd, (std::vector<int>{7, 31}));
    // The bot's barrier is no ghost reaching the player's end.
    rig.SetBot(true);
    rig.players->OnOpponentBarrierDamaged(true);
    // Shows that the bot's hit did count, so the unchanged number of reports isn't just a hit that
    // was ignored.
    EXPECT_EQ(rig.players->GetOpponentPlayerHp(), 2);
    EXPECT_EQ(rig.analytics.ghostsAtEnd.size(), 2u);
    // The last hit counts; hits after the end are ignored and not reported.
    rig.lanes.localGhosts = 0;
    rig.players->OnLocalBarrierDamaged(true);
    rig.players->OnLocalBarrierDamaged(true);
    EXPECT_EQ(rig.analytics.ghostsAtEnd, (std::vector<int>{7, 31, 0}));
}

TEST_F(PlayersFixture, HitPointsAlreadyGoneWarn) {
    // Set before PlayersDataSetup, which turns it into the current hit points. The match is still
    // ongoing with 0 points, so the hit meets this warning and not the one for a finished match.
    rig.players->playerStartingHp = 0;
    rig.players->PlayersDataSetup(Corvane::Core::WeaponType::Default,
                                  Corvane::Core::WeaponType::Default, 1, 1);
    Engine::LogCapture log;
    rig.players->OnLocalBarrierDamaged(false);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "Player's HP already less than 1"));
    EXPECT_EQ(rig.sender.CountSent("UpdateOpponentHp"), 0);
    EXPECT_TRUE(rig.analytics.ghostsAtEnd.empty());
}

// A hit seen on this phone's copy of the opponent's barrier changes nothing. Only the message from
// the opponent's phone lowers the number.
TEST_F(PlayersFixture, OrdinaryMatchWaitsForTheOpponentsOwnReport) {
    rig.players->OnOpponentBarrierDamaged(true);
    EXPECT_EQ(rig.players->GetOpponentPlayerHp(), 3);
    EXPECT_EQ(rig.gates->DestroyedOccultMachine(false), 0);

    // The second field is false for a message from the other phone, and the last one is its time
    // stamp.
    MessageInfo remote{true, false, 500};
    rig.router.Dispatch({"UpdateOpponentHp", {int16_t{2}}}, remote);
    EXPECT_EQ(rig.players->GetOpponentPlayerHp(), 2);
}

// Reports are clamped to 0 up to the starting 3: 999 becomes 3 and -5 becomes 0.
TEST_F(PlayersFixture, OpponentReportIsKeptWithinTheBarrier) {
    MessageInfo remote{true, false, 500};
    rig.router.Dispatch({"UpdateOpponentHp", {int16_t{999}}}, remote);
    EXPECT_EQ(rig.players->GetOpponentPlayerHp(), 3);
    rig.router.Dispatch({"UpdateOpponentHp", {int16_t{-5}}}, remote);
    EXPECT_EQ(rig.players->GetOpponentPlayerHp(), 0);
    // A report of the wrong type never reaches the keeper.
    rig.router.Dispatch({"UpdateOpponentHp", {int32_t{1}}}, remote);
    EXPECT_EQ(rig.players->GetOpponentPlayerHp(), 0);
}

TEST_F(PlayersFixture, BotMatchCountsTheBotsBarrierHere) {
    rig.SetBot(true);
    // Laid out again, since the fixture did it before the match was switched to a bot match.
    rig.gates->OccultGateSetup();
    for (int i = 0; i < 3; ++i)
        rig.players->OnOpponentBarrierDamaged(false);
    EXPECT_EQ(rig.players->GetOpponentPlayerHp(), 0);
    // All three hits carry the same flag, yet both machines are gone: once one half is spent, a
    // hit there sets off the other.
    EXPECT_EQ(rig.gates->DestroyedOccultMachine(false), 2);
    EXPECT_EQ(rig.ui->opponentDamageIndicatorPlays, 3);
    EXPECT_EQ(rig.end->EndCount(), 1);
    EXPECT_EQ(rig.bot.saves, 1);
    rig.Frames(1);
    ASSERT_EQ(client.requests.size(), 1u);
    EXPECT_TRUE(client.requests[0].isWin);
    EXPECT_EQ(client.requests[0].oppOccultBoom, 2);
}

// Leaving takes the opponent from 3 points straight to 0. The local hit beforehand shows that the
// win doesn't need an undamaged barrier.
TEST_F(PlayersFixture, OpponentLeavingIsAWinByDisconnection) {
    rig.players->OnLocalBarrierDamaged(true);
    rig.players->OnOpponentLeftGame();
    EXPECT_EQ(rig.players->GetOpponentPlayerHp(), 0);
    EXPECT_TRUE(rig.scene->OpponentDc());
    rig.Frames(1);
    ASSERT_EQ(client.requests.size(), 1u);
    EXPECT_TRUE(client.requests[0].oppDc);
    EXPECT_TRUE(client.requests[0].isWin);

    Engine::LogCapture log;
    rig.players->OnOpponentLeftGame();
    EXPECT_TRUE(log.Contains("Game is not ongoing"));
    EXPECT_EQ(rig.end->EndCount(), 1);
}

TEST_F(PlayersFixture, ReportsAfterTheEndChangeNothing) {
    // Switches the match off directly, without the end sequence, so only the ongoing check can
    // hold the two messages back.
    rig.scene->SetGameOngoing(false);
    MessageInfo remote{true, false, 500};
    rig.router.Dispatch({"UpdateOpponentHp", {int16_t{1}}}, remote);
    rig.router.Dispatch({"OnOpponentGateGetDamaged", {true}}, remote);
    EXPECT_EQ(rig.players->GetOpponentPlayerHp(), 3);
    EXPECT_TRUE(rig.lanes.effects.empty() && rig.lanes.sweeps.empty());
}

}  // namespace
