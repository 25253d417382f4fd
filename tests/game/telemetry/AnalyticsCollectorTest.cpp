// The collector against the real web service on loopback: events tracked while the service
// cannot be reached wait on disk (under their cap) and arrive after a restart, in batches,
// stored one row each; switched off, nothing is kept or sent.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

#include "engine/core/GameObject.h"
#include "game/telemetry/AnalyticsCollector.h"
#include "tests/game/telemetry/TelemetryRig.h"
#include "tests/services/web/WebHarness.h"

using Corvane::Logging::AnalyticsCollector;
using Corvane::Logging::TrackingEngine;

namespace {

// A loopback port nothing listens on.
uint16_t ClosedPort() {
    // The address is zeroed, so the port is 0 and bind lets the system pick a free one.
    // getsockname reads the choice back, and closing the socket leaves the port without a
    // listener.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    close(fd);
    return ntohs(a.sin_port);
}

class AnalyticsCollectorTest : public TelemetryRig::TelemetryTest {
  protected:
    // The cap and the retry delay are set before Open, because Open already loads what an earlier
    // run left: the restart test finds its 12 events right after this returns. The short delay
    // lets several attempts fit into a few virtual seconds.
    AnalyticsCollector* StartCollector(size_t maxBytes = AnalyticsCollector::DefaultMaxBytes) {
        auto* object = Engine::GameObject::Create("Analytics");
        Engine::DontDestroyOnLoad(object);
        auto* collector = object->AddComponent<AnalyticsCollector>();
        collector->maxBufferBytes = maxBytes;
        collector->retrySeconds = 2.0;
        collector->Open(folder());
        return collector;
    }
    std::filesystem::path folder() const { return settings.folder() / "analytics"; }
    // The default condition is true for each row, so a call without one counts the whole table.
    int64_t Rows(Services::Web::Testing::WebHarness& web, const std::string& where = "1 = 1") {
        return web.db()
            .Query("SELECT COUNT(*) FROM analytics_events WHERE " + where)
            .rows.at(0)
            .Int(0);
    }
};

TEST_F(AnalyticsCollectorTest, OfflineEventsWaitOnDiskAndArriveAfterARestart) {
    Online("http://127.0.0.1:" + std::to_string(ClosedPort()));
    auto* collector = StartCollector();
    TrackingEngine::TrackLaunch();                        // 7 events on a first launch
    TrackingEngine::TrackGameplayCompletion(true, 2, 0);  // 5 more
    RunFor(20.0);                                         // several attempts, all failing
    // 7 + 5 events. A failed attempt must leave its batch in the buffer, or the count would fall
    // short.
    EXPECT_EQ(collector->buffer().size(), 12u);
    EXPECT_EQ(collector->batchesSent(), 0u);
    const std::string installId = collector->installId();
    ASSERT_EQ(installId.size(), 64u);
    // Ends the first collector as a shutdown would. The frames after it let the object go before a
    // second collector opens the same folder.
    Engine::Destroy(&collector->gameObject());
    RunFor(0.1);

    // The next start, with the service there.
    Services::Web::Testing::WebHarness web(Services::Store::Testing::StoreKind::Sqlite);
    ASSERT_TRUE(web.ok()) << web.error();
    Online("http://127.0.0.1:" + std::to_string(web.port()));
    auto* again = StartCollector();
    // The id is kept in the folder's lifetime, not the collector's, so rows from before and after
    // the restart belong to one install.
    EXPECT_EQ(again->installId(), installId);
    EXPECT_EQ(again->buffer().size(), 12u);
    // Waits for both conditions, so that the rows are counted after the last request has been
    // answered.
    ASSERT_TRUE(Until([&] { return again->buffer().empty() && !again->inFlight(); }));
    EXPECT_EQ(Rows(web), 12);
    EXPECT_EQ(Rows(web, "install_id = '" + installId + "'"), 12);
    EXPECT_EQ(Rows(web, "kind = 'app' AND name = 'first_open'"), 1);
    auto over =
        web.db().Query("SELECT params FROM analytics_events WHERE kind = 'engine_game_over'");
    ASSERT_EQ(over.rows.size(), 1u);
    // Parameters are stored as JSON text, and the boolean arrives as the string True.
    EXPECT_NE(over.rows[0].Text(0).find("\"won\":\"True\""), std::string::npos);
    // Once all is sent the file may be either missing or empty; leftover bytes would be sent again
    // by a later start.
    EXPECT_FALSE(std::filesystem::exists(folder() / "pending.jsonl") &&
                 std::filesystem::file_size(folder() / "pending.jsonl") > 0);
}

TEST_F(AnalyticsCollectorTest, OfflineBufferStaysUnderItsCap) {
    Online("http://127.0.0.1:" + std::to_string(ClosedPort()));
    // 200 events are far more than 2048 bytes can hold, so over half of them have to be dropped.
    auto* collector = StartCollector(2048);
    for (int i = 0; i < 200; ++i)
        TrackingEngine::TrackGhostReachesEnd(i);
    RunFor(1.0);
    EXPECT_LE(std::filesystem::file_size(folder() / "pending.jsonl"), 2048u);
    EXPECT_GT(collector->buffer().dropped(), 100u);
    // The newest survive.
    auto newest = collector->buffer().Oldest(1000).back().line;
    // Asking for 1000 returns whatever is held, so back() is the newest event. The last call
    // passed 199, which falls into the open-ended band.
    EXPECT_NE(newest.find("ghost:end:31+"), std::string::npos);
}

TEST_F(AnalyticsCollectorTest, ManyEventsGoInSeveralBatches) {
    Services::Web::Testing::WebHarness web(Services::Store::Testing::StoreKind::Sqlite);
    ASSERT_TRUE(web.ok()) << web.error();
    Online("http://127.0.0.1:" + std::to_string(web.port()));
    auto* collector = StartCollector();
    for (int i = 0; i < 120; ++i)
        TrackingEngine::TrackWinAgainstBot(i % 4);
    ASSERT_TRUE(Until([&] { return collector->buffer().empty() && !collector->inFlight(); }));
    // At least three requests for 120 events shows that a batch has a size limit and that the rest
    // follows without a restart.
    EXPECT_GE(collector->batchesSent(), 3u);
    // i % 4 runs through 0 to 3, so each life value occurs 120 / 4 = 30 times.
    EXPECT_EQ(Rows(web, "name = 'win:bot:playerLife=3'"), 30);
}

TEST_F(AnalyticsCollectorTest, SwitchedOffNothingIsKeptOrSent) {
    Services::Web::Testing::WebHarness web(Services::Store::Testing::StoreKind::Sqlite);
    ASSERT_TRUE(web.ok()) << web.error();
    // An earlier run left events; the player has switched analytics off since.
    std::filesystem::create_directories(folder());
    // Written in the buffer's own line format, so it cannot be passed over merely as unreadable.
    std::ofstream(folder() / "pending.jsonl")
        << R"({"kind":"design","name":"left","params":{},"time":1})"
        << "\n";
    // The service is up and reachable, so the zero rows at the end come from the switch and not
    // from a failed connection.
    Online("http://127.0.0.1:" + std::to_string(web.port()), false);
    auto* collector = StartCollector();
    TrackingEngine::TrackPlayerStartWeapon(3);  // tracked without the switch, still not sent
    RunFor(10.0);
    EXPECT_TRUE(collector->buffer().empty());
    // The file left by the earlier run has to be deleted too, not just ignored, or its events
    // would go out once analytics is switched on again.
    EXPECT_FALSE(std::filesystem::exists(folder() / "pending.jsonl"));
    EXPECT_EQ(Rows(web), 0);
}

}  // namespace
