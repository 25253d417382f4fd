// From a fresh install, the game process (headless, someone pressing the guest button and
// typing a name through pointer and key events, the autoplayer drawing) signs in, names
// itself, plays a bot match and uploads it; the web service's account then holds what the
// upload answered. A second run of the same install is a returning player.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/auth/SharedKeySet.h"
#include "common/replay/GameResimulator.h"
#include "engine/platform/settings/SettingsStores.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "services/identity/IdentityServer.h"
#include "services/web/MatchVerification.h"
#include "services/web/WebServer.h"

namespace {

struct GameRun {
    int exitCode = -1;
    nlohmann::json line;                // the last one
    std::vector<nlohmann::json> lines;  // one per match, in order
    std::string output;
};

class OnlineGameTest : public ::testing::Test {
  protected:
    void SetUp() override { StartServices("web"); }
    // Services of their own, knowing nothing of earlier ones (the identity service keeps its
    // users in memory; the web service gets a new folder).
    void StartServices(const std::string& webFolder) {
        Services::Identity::IdentityServerOptions io;
        io.logRequests = false;
        io.threads = 2;
        identity = std::make_unique<Services::Identity::IdentityServer>(io);
        std::string error;
        ASSERT_TRUE(identity->Start(error)) << error;
        Services::Web::WebServerOptions wo;
        wo.dataFolder = (folder.folder() / webFolder).string();
        wo.identityKeys = std::make_shared<Auth::SharedKeySet>(identity->PublicKeys());
        wo.authHeaderValue = "online-test-secret";
        wo.logRequests = false;
        wo.threads = 2;
        // Bot matches are paid only when the record the game uploads replays to its result.
        wo.resimulator = Mirefall::Replay::MakeGameResimulator();
        web = std::make_unique<Services::Web::WebServer>(wo);
        ASSERT_TRUE(web->Start(error)) << error;
    }
    void TearDown() override { StopServices(); }
    void StopServices() {
        if (web) web->Stop();
        if (identity) identity->Stop();
        web.reset();
        identity.reset();
    }

    static std::string Quote(const std::string& s) { return "'" + s + "'"; }

    std::filesystem::path Install() const { return folder.folder() / "install"; }

    GameRun RunGame(const std::string& extra = {}) {
        std::string install = Install().string();
        std::string command =
            "env MIREFALL_DATA_DIR=" + Quote(install) +
            " MIREFALL_AUTH_VALUE=online-test-secret MIREFALL_SCORE_KEY=" +
            Quote(web->dataFolder() + "/score_key.pub.pem") +
            " MIREFALL_IDENTITY=" + Quote(identity->BaseUrl()) +
            " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + Quote(MIREFALL_GAME_BINARY) +
            " --headless --autoplay --name ghostly --seed 5" + " --services " +
            Quote("http://127.0.0.1:" + std::to_string(web->port())) + " " + extra + " 2>&1";
        GameRun run;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return run;
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            run.output += buffer;
            auto parsed = nlohmann::json::parse(buffer, nullptr, false);
            if (parsed.is_object() && parsed.contains("uploaded")) {
                run.line = parsed;
                run.lines.push_back(parsed);
            }
        }
        int status = ::pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    struct Account {
        std::string name;
        int64_t trophies = 0, coins = 0, tutorialPhase = 0;
        int64_t count = 0;
    };
    Account OnlyAccount() {
        Account a;
        auto rows =
            web->database().Query("SELECT username, trophies, coins, tutorial_phase FROM accounts");
        a.count = static_cast<int64_t>(rows.rows.size());
        if (!rows.Empty()) {
            a.name = rows.rows[0].Text(0);
            a.trophies = rows.rows[0].Int(1);
            a.coins = rows.rows[0].Int(2);
            a.tutorialPhase = rows.rows[0].Int(3);
        }
        return a;
    }

    // The first run's phase as the install keeps it between runs; 99 when it has none.
    int StoredTutorialPhase() const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Install()))
            if (entry.path().filename() == Engine::SettingsStores::MainFileName) {
                Engine::SettingsStores stores(entry.path().parent_path());
                return stores.Main().GetInt("Tutorial", 99);
            }
        return 99;
    }
    // The first-run match's chest, while the account still holds it: "locked", "unlocking".
    std::string FirstRunChest() {
        auto rows = web->database().Query("SELECT unlock_ends_at FROM chests WHERE tutorial = 1");
        if (rows.Empty()) return "none";
        return rows.rows[0].IsNull(0) ? "locked" : "unlocking";
    }

    Engine::TemporarySettings folder;
    std::unique_ptr<Services::Identity::IdentityServer> identity;
    std::unique_ptr<Services::Web::WebServer> web;
};

TEST_F(OnlineGameTest, AFreshInstallSignsInNamesItselfPlaysAndUploads) {
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        GameRun game = RunGame();
        ASSERT_EQ(game.exitCode, 0) << game.output;
        ASSERT_TRUE(game.line.value("uploaded", false)) << game.output;
        Account account = OnlyAccount();
        EXPECT_EQ(account.count, 1);  // the second run is the same player
        EXPECT_EQ(account.name, "GHOSTLY");
        EXPECT_EQ(game.line.value("username", ""), "GHOSTLY");
        // What the results screen showed is what the service keeps.
        EXPECT_EQ(game.line.value("trophies", -1), account.trophies);
        EXPECT_EQ(game.line.value("coins", -1), account.coins);
        EXPECT_GT(game.line.value("goldGet", 0), 0);
    }
    // The first match is the tutorial's; the second, against the bot, was played again by the
    // service from the record the game process wrote.
    EXPECT_EQ(Services::Web::MatchVerification::ReportSection(web->database()),
              "match verification: 1 verified, 0 refused, 0 disagreeing room matches (0 "
              "agreeing)\n");
}

// A new player's first match is the tutorial's (its two panels read and closed by taps); its
// upload finishes the account's tutorial, so the next run finds an ordinary match.
TEST_F(OnlineGameTest, AFreshInstallPlaysTheTutorialMatchFirst) {
    GameRun first = RunGame();
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_TRUE(first.line.value("tutorialMatch", false)) << first.output;
    EXPECT_EQ(OnlyAccount().tutorialPhase, -1);
    GameRun second = RunGame();
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_TRUE(second.line.value("uploaded", false)) << second.output;
    EXPECT_FALSE(second.line.contains("tutorialMatch")) << second.output;
    // The first run's events have reached the service's collector by the end of the second
    // (what a run leaves unsent goes with the next one): its bot match's result, and the match
    // completed once however often its upload was tried.
    auto count = [&](const std::string& where) {
        return web->database()
            .Query("SELECT COUNT(*) FROM analytics_events WHERE " + where)
            .rows.at(0)
            .Int(0);
    };
    EXPECT_GE(count("name LIKE 'win:bot:playerLife=%' OR name LIKE 'lose:bot:botLife=%'"), 1);
    EXPECT_GE(count("name = 'achieved_level'"), 1);
    EXPECT_LE(count("name = 'achieved_level'"), 2);
}

// The whole first run of a fresh install, every press a tap at the control: sign-in and name,
// the first-run match with its two panels, then the walk over the menu (the chest page, the
// chest explanation, unlock and open the first chest for nothing, the reveal, the edit panel,
// the weapons and its explanation, the closing panel), and the first ordinary match.
TEST_F(OnlineGameTest, AFreshInstallWalksTheWholeFirstRunToAnOrdinaryMatch) {
    GameRun run = RunGame("--matches 2");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.lines.size(), 2u) << run.output;
    EXPECT_TRUE(run.lines[0].value("tutorialMatch", false)) << run.output;
    EXPECT_FALSE(run.lines[1].contains("tutorialMatch")) << run.output;
    EXPECT_TRUE(run.lines[1].value("uploaded", false)) << run.output;
    EXPECT_EQ(OnlyAccount().tutorialPhase, -1);
    EXPECT_EQ(StoredTutorialPhase(), -1);
    // The walk opened the first-run match's chest.
    EXPECT_EQ(FirstRunChest(), "none");
}

// Closing the game in the middle of the walk and starting it again goes on from the stored
// phase: with the chest unlocking, not yet opened, back at the chest page; after the chest,
// at the weapons in the edit panel; and on to the walk's end.
TEST_F(OnlineGameTest, AWalkLeftInTheMiddleGoesOnAtTheNextStart) {
    ASSERT_EQ(RunGame().exitCode, 0);
    EXPECT_EQ(StoredTutorialPhase(), 1);  // the menu's walk is next
    GameRun left = RunGame("--leave-at-phase 5");
    ASSERT_EQ(left.exitCode, 0) << left.output;
    EXPECT_EQ(left.line.value("leftAtTutorialPhase", 0), 5) << left.output;
    EXPECT_FALSE(left.line.value("uploaded", true));
    EXPECT_EQ(StoredTutorialPhase(), 5);
    EXPECT_EQ(FirstRunChest(), "unlocking");
    left = RunGame("--leave-at-phase 7");
    ASSERT_EQ(left.exitCode, 0) << left.output;
    EXPECT_EQ(left.line.value("leftAtTutorialPhase", 0), 7) << left.output;
    EXPECT_EQ(FirstRunChest(), "none");
    // Stored 7 resumes at the weapon step, whose control is in the edit panel.
    left = RunGame("--leave-at-phase 9");
    ASSERT_EQ(left.exitCode, 0) << left.output;
    EXPECT_EQ(left.line.value("leftAtTutorialPhase", 0), 9) << left.output;
    GameRun resumed = RunGame();
    ASSERT_EQ(resumed.exitCode, 0) << resumed.output;
    EXPECT_TRUE(resumed.line.value("uploaded", false)) << resumed.output;
    EXPECT_FALSE(resumed.line.contains("tutorialMatch"));
    EXPECT_EQ(StoredTutorialPhase(), -1);
    EXPECT_EQ(FirstRunChest(), "none");
}

// The services were reset under an install that remembers its player: the stored sign-in is
// refused, the session is lost, and the same run signs in afresh as a guest and plays.
TEST_F(OnlineGameTest, AnInstallWhoseServicesWereResetSignsInAfresh) {
    ASSERT_EQ(RunGame().exitCode, 0);
    StopServices();
    StartServices("web-after-reset");
    ASSERT_TRUE(web && identity);
    GameRun game = RunGame();
    ASSERT_EQ(game.exitCode, 0) << game.output;
    ASSERT_TRUE(game.line.value("uploaded", false)) << game.output;
    Account account = OnlyAccount();
    EXPECT_EQ(account.count, 1);
    EXPECT_EQ(game.line.value("coins", -1), account.coins);
}

}  // namespace
