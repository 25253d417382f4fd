// Two game processes, each from a fresh install, against one web service, identity service and
// room server started here on loopback: someone presses the buttons and types the names
// (pointer and key events), each plays its first match (the tutorial) from the menu, is back
// at the menu, presses play again, and the two meet through the services. One of them draws,
// the other stands idle, so the match is decided; both see the menu again with the trophies
// the web service moved in opposite directions.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "common/auth/SharedKeySet.h"
#include "common/replay/GameResimulator.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "services/identity/IdentityServer.h"
#include "services/web/MatchVerification.h"
#include "services/web/WebServer.h"
#include "tests/services/rooms/ServerThread.h"

namespace {

struct Player {
    std::string name;
    std::string extra;
    std::vector<nlohmann::json> lines;
    std::string output;
    int exitCode = -1;
};

class TwoPlayersMeetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Services::Identity::IdentityServerOptions io;
        io.logRequests = false;
        io.threads = 2;
        identity = std::make_unique<Services::Identity::IdentityServer>(io);
        std::string error;
        ASSERT_TRUE(identity->Start(error)) << error;
        Services::Web::WebServerOptions wo;
        wo.dataFolder = (folder.folder() / "web").string();
        wo.identityKeys = std::make_shared<Auth::SharedKeySet>(identity->PublicKeys());
        wo.authHeaderValue = "meet-test-secret";
        wo.logRequests = false;
        wo.threads = 2;
        // Each side's upload is played again from its record, its side of the room and all.
        wo.resimulator = Mirefall::Replay::MakeGameResimulator();
        // Each waits a minute in its room before it settles on the bot, so the two meet
        // whoever finishes the tutorial first.
        wo.gameConfigPath = (folder.folder() / "game_config.json").string();
        {
            std::ifstream in(std::string(MIREFALL_ASSETS_DIR) + "/data/game_config.json");
            auto config = nlohmann::json::parse(in);
            config["matchmakeTimeout"] = 60;
            std::ofstream(wo.gameConfigPath) << config.dump();
        }
        web = std::make_unique<Services::Web::WebServer>(wo);
        ASSERT_TRUE(web->Start(error)) << error;
        rooms = std::make_unique<RoomsTesting::ServerThread>();
    }
    void TearDown() override {
        if (rooms) rooms->Stop();
        if (web) web->Stop();
        if (identity) identity->Stop();
    }

    static std::string Quote(const std::string& s) { return "'" + s + "'"; }

    std::string Command(const Player& p) const {
        return "env MIREFALL_DATA_DIR=" + Quote((folder.folder() / p.name).string()) +
               " MIREFALL_AUTH_VALUE=meet-test-secret MIREFALL_SCORE_KEY=" +
               Quote(web->dataFolder() + "/score_key.pub.pem") +
               " MIREFALL_IDENTITY=" + Quote(identity->BaseUrl()) +
               " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + Quote(MIREFALL_GAME_BINARY) +
               " --headless --autoplay " + p.extra + " --name " + p.name + " --matches 2" +
               // Long enough for the idle side's ghosts to reach its barrier: a match that ends
               // with both players unhurt is a draw, which neither wins.
               " --match-seconds 40 --services " +
               Quote("http://127.0.0.1:" + std::to_string(web->port())) +
               " --room-server 127.0.0.1:" + std::to_string(rooms->port()) + " 2>&1";
    }

    static void Play(const std::string& command, Player& p) {
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return;
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            p.output += buffer;
            auto parsed = nlohmann::json::parse(buffer, nullptr, false);
            if (parsed.is_object() && parsed.contains("uploaded")) p.lines.push_back(parsed);
        }
        int status = ::pclose(pipe);
        p.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    int64_t Trophies(const std::string& name) {
        auto rows =
            web->database().Query("SELECT trophies FROM accounts WHERE username = ?", {name});
        return rows.Empty() ? -1 : rows.rows[0].Int(0);
    }

    // The web service's view of the matches, for a failure's message.
    std::string Matches() {
        std::string out;
        auto rows = web->database().Query(
            "SELECT m.room, m.owner_id, m.state, m.created_at, p.account_id, p.started_at FROM "
            "matches m JOIN match_players p ON p.match_id = m.id ORDER BY m.id");
        for (const auto& r : rows.rows)
            out += r.Text(0) + " owner " + std::to_string(r.Int(1)) + " " + r.Text(2) + " at " +
                   std::to_string(r.Int(3)) + ", player " + std::to_string(r.Int(4)) + " started " +
                   std::to_string(r.Int(5)) + "\n";
        return out;
    }

    Engine::TemporarySettings folder;
    std::unique_ptr<Services::Identity::IdentityServer> identity;
    std::unique_ptr<Services::Web::WebServer> web;
    std::unique_ptr<RoomsTesting::ServerThread> rooms;
};

TEST_F(TwoPlayersMeetTest, FreshInstallsMeetFromTheMenuAndTrophiesMoveOppositeWays) {
    Player drawer{"draws", "", {}, {}, -1};
    Player idle{"stands", "--idle", {}, {}, -1};
    std::thread first([&] { Play(Command(drawer), drawer); });
    // Two seekers asking in the same instant would both find no room and each wait in its own:
    // the second comes a few seconds later (each then waits a minute for the other).
    std::this_thread::sleep_for(std::chrono::seconds(5));
    std::thread second([&] { Play(Command(idle), idle); });
    // Both accounts start the real match with trophies to lose; the tutorial moves none.
    bool raised = false;
    for (int i = 0; i < 600 && !raised; ++i) {
        if (web->database().Query("SELECT id FROM accounts").rows.size() == 2) {
            web->database().Query("UPDATE accounts SET trophies = 100");
            raised = true;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    first.join();
    second.join();
    ASSERT_TRUE(raised);
    for (Player* p : {&drawer, &idle}) {
        SCOPED_TRACE(p->name);
        ASSERT_EQ(p->exitCode, 0) << p->output;
        ASSERT_EQ(p->lines.size(), 2u) << p->output;
        EXPECT_EQ(p->lines[0].value("opponent", ""), "bot");  // the tutorial
        EXPECT_EQ(p->lines[1].value("opponent", ""), "player") << p->output << Matches();
        EXPECT_TRUE(p->lines[1].value("uploaded", false));
    }
    const std::string drawerName = drawer.lines[1].value("username", "");
    const std::string idleName = idle.lines[1].value("username", "");
    EXPECT_GT(drawer.lines[1].value("trophyChange", 0), 0);
    EXPECT_LT(idle.lines[1].value("trophyChange", 0), 0);
    // What each menu shows is what the web service keeps.
    EXPECT_EQ(drawer.lines[1].value("trophies", -1), Trophies(drawerName));
    EXPECT_EQ(idle.lines[1].value("trophies", -1), Trophies(idleName));
    EXPECT_GT(Trophies(drawerName), 100);
    EXPECT_LT(Trophies(idleName), 100);
    // Both sides' records of the room match play again to the ends their phones saw, which
    // mirror each other (the tutorials are not checked).
    EXPECT_EQ(Services::Web::MatchVerification::ReportSection(web->database()),
              "match verification: 0 verified, 0 refused, 0 disagreeing room matches (1 "
              "agreeing)\n");
}

}  // namespace
