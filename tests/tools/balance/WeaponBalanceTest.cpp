#include "tools/balance/WeaponBalance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"

namespace Balance {
namespace {

using Corvane::Core::WeaponType;

TEST(WeaponBalanceTest, WilsonIntervalMatchesHandWorkedValues) {
    struct Case {
        double wins;
        int matches;
        double rate, low, high;
    };
    for (const Case& c : {Case{50, 100, 0.5, 0.4038, 0.5962}, Case{0, 10, 0.0, 0.0, 0.2775},
                          Case{10, 10, 1.0, 0.7225, 1.0}, Case{0, 0, 0.0, 0.0, 1.0}}) {
        WinRate r = WeaponBalance::Wilson(c.wins, c.matches);
        EXPECT_NEAR(r.rate, c.rate, 1e-9) << c.wins << "/" << c.matches;
        EXPECT_NEAR(r.low, c.low, 1e-4) << c.wins << "/" << c.matches;
        EXPECT_NEAR(r.high, c.high, 1e-4) << c.wins << "/" << c.matches;
    }
}

TEST(WeaponBalanceTest, DrawCountsHalfAWin) {
    WeaponTally tally;
    for (int8_t result : {1, 0, -1, -1}) {
        WeaponOutcome o;
        o.result = result;
        tally.Add(o);
    }
    EXPECT_EQ(tally.matches, 4);
    EXPECT_DOUBLE_EQ(tally.Rate().rate, 0.375);
}

TEST(WeaponBalanceTest, CasesStartWithTheReferenceAndPutEachWeaponOnBothSides) {
    auto all = WeaponBalance::Cases({}, {1, 5});
    ASSERT_EQ(all.size(), 1u + 9u * 2u * 2u);
    EXPECT_EQ(all[0].weapon, WeaponType::Default);
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_NE(all[i].weapon, WeaponType::Default);

    auto some = WeaponBalance::Cases({WeaponType::Default, WeaponType::LaserBeam}, {3});
    ASSERT_EQ(some.size(), 3u);
    EXPECT_EQ(some[1].weapon, WeaponType::LaserBeam);
    EXPECT_EQ(some[1].level, 3);
    EXPECT_TRUE(some[1].weaponOnLocal);
    EXPECT_FALSE(some[2].weaponOnLocal);
}

TEST(WeaponBalanceTest, OnlyTheHolderCarriesTheWeaponAndItsLevel) {
    BalanceOptions local = WeaponBalance::OptionsFor({WeaponType::TimeLag, 5, true}, 7, 0.25f);
    ASSERT_TRUE(local.loadouts);
    EXPECT_EQ(local.seed, 7);
    EXPECT_FLOAT_EQ(local.skill, 0.25f);
    EXPECT_EQ(local.loadouts->localWeapon, WeaponType::TimeLag);
    EXPECT_EQ(local.loadouts->localWeaponLevel, 5);
    EXPECT_EQ(local.loadouts->opponentWeapon, WeaponType::Default);
    EXPECT_EQ(local.loadouts->opponentWeaponLevel, 1);

    BalanceOptions bot = WeaponBalance::OptionsFor({WeaponType::TimeLag, 5, false}, 7, 0.25f);
    EXPECT_EQ(bot.loadouts->localWeapon, WeaponType::Default);
    EXPECT_EQ(bot.loadouts->localWeaponLevel, 1);
    EXPECT_EQ(bot.loadouts->opponentWeapon, WeaponType::TimeLag);
    EXPECT_EQ(bot.loadouts->opponentWeaponLevel, 5);
}

TEST(WeaponBalanceTest, OutcomeIsSeenFromTheHolder) {
    struct Case {
        bool onLocal;
        const char* winner;
        int8_t result;
    };
    for (const Case& c : {Case{true, "local", 1}, Case{true, "bot", -1}, Case{false, "bot", 1},
                          Case{false, "local", -1}, Case{false, "draw", 0}}) {
        BalanceReport report;
        report.winner = c.winner;
        report.endCause = "hit points";
        report.endCount = 1;
        report.powerUpReport.local = {2, 5};
        report.powerUpReport.opponent = {3, 7};
        WeaponOutcome o = WeaponBalance::Outcome(4, {WeaponType::EctoBlast, 1, c.onLocal}, report);
        EXPECT_EQ(o.caseIndex, 4);
        EXPECT_EQ(o.result, c.result) << c.onLocal << " " << c.winner;
        EXPECT_TRUE(o.finished);
        EXPECT_TRUE(o.invariantsHeld);
        EXPECT_EQ(o.powerUpsStarted, c.onLocal ? 2 : 3);
        EXPECT_EQ(o.ghostsRemoved, c.onLocal ? 5 : 7);
    }
    BalanceReport broken;
    broken.winner = "local";
    broken.endCause = "unfinished";
    broken.endCount = 2;
    WeaponOutcome o = WeaponBalance::Outcome(0, {}, broken);
    EXPECT_FALSE(o.finished);
    EXPECT_FALSE(o.invariantsHeld);
}

// Real matches: the holder's power-up fires, and the tallies do not depend on how the
// matches are split over worker processes.
TEST(WeaponBalanceTest, WorkersGiveTheSameTalliesAsOneProcess) {
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
    WeaponRunOptions options;
    options.weapons = {WeaponType::PhotonWave};
    options.levels = {5};
    options.seeds = 2;
    options.firstSeed = 11;
    options.jobs = 1;
    WeaponRunResult alone = WeaponBalance::Run(options);
    ASSERT_TRUE(alone.ok()) << alone.error;

    auto json = std::filesystem::temp_directory_path() /
                ("weapon-balance-test-" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".jsonl");
    options.jobs = 2;
    options.jsonFile = json.string();
    WeaponRunResult split = WeaponBalance::Run(options);
    ASSERT_TRUE(split.ok()) << split.error;

    ASSERT_EQ(alone.tallies.size(), 3u);
    ASSERT_EQ(split.tallies.size(), 3u);
    for (size_t i = 0; i < alone.tallies.size(); ++i) {
        const WeaponTally& a = alone.tallies[i];
        const WeaponTally& b = split.tallies[i];
        EXPECT_EQ(a.matches, 2) << i;
        EXPECT_EQ(a.unfinished, 0) << i;
        EXPECT_EQ(a.invariantFailures, 0) << i;
        EXPECT_EQ(b.matches, a.matches) << i;
        EXPECT_EQ(b.wins, a.wins) << i;
        EXPECT_EQ(b.draws, a.draws) << i;
        EXPECT_EQ(b.powerUpsStarted, a.powerUpsStarted) << i;
        EXPECT_EQ(b.ghostsRemoved, a.ghostsRemoved) << i;
    }
    EXPECT_EQ(alone.tallies[0].powerUpsStarted, 0);  // the default weapon has none
    EXPECT_GT(alone.tallies[1].powerUpsStarted, 0);  // held by the autoplayer
    EXPECT_GT(alone.tallies[2].powerUpsStarted, 0);  // held by the bot

    std::ifstream in(json);
    int lines = 0, heldByBot = 0;
    for (std::string line; std::getline(in, line); ++lines)
        heldByBot += line.find("\"holder\": \"bot\"") != std::string::npos;
    in.close();
    std::filesystem::remove(json);
    EXPECT_EQ(lines, 6);
    EXPECT_EQ(heldByBot, 2);

    std::string table = WeaponBalance::Table(split, options.skill);
    EXPECT_NE(table.find("PhotonWave"), std::string::npos);
    EXPECT_NE(table.find("matches 6, unfinished 0, invariant failures 0"), std::string::npos);
}

TEST(WeaponBalanceTest, UnwritableMatchFileIsAnError) {
    WeaponRunOptions options;
    options.weapons = {WeaponType::DualShot};
    options.seeds = 1;
    options.jsonFile = "/nonexistent-folder/matches.jsonl";
    WeaponRunResult result = WeaponBalance::Run(options);
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.find("/nonexistent-folder/matches.jsonl"), std::string::npos);
}

}  // namespace
}  // namespace Balance
