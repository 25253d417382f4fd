// The analytics collector, the crash intake and the push channel of the web service, the
// operator's push command, and the report over collected events, on both stores.

#include <gtest/gtest.h>

#include <sstream>

#include "services/web/Operator.h"
#include "services/web/TelemetryOperator.h"
#include "tests/services/web/WebHarness.h"

namespace Services::Web::Testing {
namespace {

using TelemetryRoutes = WebTest;
WEB_TEST_SUITE(TelemetryRoutes);

// An install id the collector accepts: 32 hexadecimal characters. The report test builds its two
// ids to the same length.
const std::string kInstall = "0123456789abcdef0123456789abcdef";

// Builds one event in the collector's format. The default time is the harness's start time, so a
// test passes its own time only when the age of the event matters.
Json Event(const std::string& kind, const std::string& name, Json params = Json::object(),
           int64_t time = WebHarness::kStartTime) {
    return {{"kind", kind}, {"name", name}, {"params", params}, {"time", time}};
}

// Of the seven entries three are accepted and four rejected, and the good ones are stored even
// though bad ones stand between them. Being old is no reason for rejection.
TEST_P(TelemetryRoutes, ABatchIsStoredOneRowPerEventAndBadEventsAreSkipped) {
    const std::string token = web->Register("uid-analytics");
    Json events = Json::array({
        Event("design", "ga_gameplay"),
        Event("engine_game_over", "gameOver", {{"won", "True"}}),
        Event("nonsense", "x"),                     // unknown kind
        Event("design", ""),                        // no name
        Event("app", "first_open", {{"n", 5}}),     // a parameter that is no text
        Event("design", "old", Json::object(), 1),  // far in the past: time of arrival
        Json("not an object"),
    });
    // The batch travels as a form field holding JSON text, hence the dump, not as a nested object.
    auto reply = web->Call("/analytics_collect", token,
                           {{"install_id", kInstall}, {"events", events.dump()}});
    ASSERT_EQ(reply.status(), 200) << reply.body.dump();
    EXPECT_EQ(reply.body["data"]["accepted"], 3);
    EXPECT_EQ(reply.body["data"]["rejected"], 4);
    auto rows = web->db().Query(
        "SELECT account_id, kind, name, event_time, platform FROM analytics_events ORDER BY id");
    ASSERT_EQ(rows.rows.size(), 3u);
    EXPECT_EQ(rows.rows[0].Int(0), web->AccountId(token));
    EXPECT_EQ(rows.rows[1].Text(1), "engine_game_over");
    EXPECT_EQ(rows.rows[2].Text(2), "old");
    // The event claimed time 1, but the row carries the server's current time: a time too far back
    // is replaced by the time of arrival.
    EXPECT_EQ(rows.rows[2].Int(3), web->now());
    EXPECT_FALSE(rows.rows[0].Text(4).empty());
}

// Each case breaks one rule of the batch and is refused as a whole with status 300, unlike a
// single bad event inside a good batch, which is merely counted as rejected.
TEST_P(TelemetryRoutes, TheCollectorRefusesMalformedBatches) {
    struct Case {
        const char* label;
        Fields fields;
    };
    Json tooMany = Json::array();
    // 201 events are one batch too large to be accepted, although each event is valid by itself.
    for (int i = 0; i < 201; ++i)
        tooMany.push_back(Event("design", "e"));
    const Case cases[] = {
        {"no install id", {{"events", "[]"}}},
        {"install id with other characters", {{"install_id", "abc'; DROP"}, {"events", "[]"}}},
        {"events not an array", {{"install_id", kInstall}, {"events", "{}"}}},
        {"events not JSON", {{"install_id", kInstall}, {"events", "[{"}}},
        {"too many events", {{"install_id", kInstall}, {"events", tooMany.dump()}}},
    };
    for (const Case& c : cases) {
        auto reply = web->Post("/analytics_collect", c.fields);
        EXPECT_EQ(reply.status(), 300) << c.label;
    }
    // Without a session a batch is still taken, under no account.
    auto open = web->Post("/analytics_collect",
                          {{"install_id", kInstall},
                           {"events", Json::array({Event("design", "game_launch")}).dump()}});
    EXPECT_EQ(open.status(), 200);
    // Account 0 marks events that arrived without a session.
    EXPECT_EQ(web->db().Query("SELECT account_id FROM analytics_events").rows.at(0).Int(0), 0);
}

// The fields arrive as text, and metadata and actions are JSON inside that text. The signal "6" is
// read back from its column as the number 6.
TEST_P(TelemetryRoutes, CrashReportsAreStored) {
    auto reply = web->Post("/crash_report", {{"player", "ghostly"},
                                             {"app_version", "1.0.0"},
                                             {"device", "Desktop"},
                                             {"signal", "6"},
                                             {"metadata", R"({"install_mode":"NonStore"})"},
                                             {"actions", R"([{"No":1,"Name":"PlayButton"}])"},
                                             {"stack", "0# main"}});
    ASSERT_EQ(reply.status(), 200) << reply.body.dump();
    auto rows = web->db().Query("SELECT player, signal_number, stack FROM crash_reports");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0].Text(0), "ghostly");
    EXPECT_EQ(rows.rows[0].Int(1), 6);
    // Three refusals: no stack, a negative signal, and metadata that is valid JSON but an array
    // where the accepted report sends an object.
    for (const Fields& bad : {Fields{{"signal", "6"}}, Fields{{"stack", "x"}, {"signal", "-1"}},
                              Fields{{"stack", "x"}, {"metadata", "[]"}}})
        EXPECT_EQ(web->Post("/crash_report", bad).status(), 300);
}

// The order of calls carries the test: the device is linked before the message is sent, the other
// device polls before the right one, and the right one polls twice to show that the first poll
// used the message up.
TEST_P(TelemetryRoutes, PushMessagesAreHandedOutOnceToTheirDevice) {
    const std::string token = web->Register("uid-push");
    const int64_t account = web->AccountId(token);
    ASSERT_EQ(web->Call("/link_firebase_messaging", token, {{"fcmId", "device-a"}}).status(), 200);
    auto sent = TelemetryOperator::SendPush(web->db(), account, "Chest ready", "mirefall://chest/0",
                                            "spring", web->now());
    ASSERT_TRUE(sent.ok) << sent.error;
    // Another device of the same account does not get it.
    auto other = web->Call("/push_poll", token, {{"fcmId", "device-b"}});
    EXPECT_TRUE(other.body["data"]["messages"].empty());
    auto reply = web->Call("/push_poll", token, {{"fcmId", "device-a"}});
    ASSERT_EQ(reply.status(), 200);
    ASSERT_EQ(reply.body["data"]["messages"].size(), 1u);
    // The text is the message body, while the deep link and the campaign travel in its data object
    // under their own keys.
    const Json& m = reply.body["data"]["messages"][0];
    EXPECT_EQ(m["body"], "Chest ready");
    EXPECT_EQ(m["data"]["deeplink"], "mirefall://chest/0");
    EXPECT_EQ(m["data"]["CampaignId"], "spring");
    EXPECT_TRUE(
        web->Call("/push_poll", token, {{"fcmId", "device-a"}}).body["data"]["messages"].empty());
    // An unknown session gives 401, whereas a valid session without a device id gives 300.
    EXPECT_EQ(web->Call("/push_poll", "no-such-token", {{"fcmId", "device-a"}}).status(), 401);
    EXPECT_EQ(web->Call("/push_poll", token).status(), 300);
}

// Exit status 2 means the words themselves are wrong, such as "x1" for an account number or an
// option without its value. Status 1 means they were understood but could not be carried out:
// 999999 is a well-formed number with no account behind it.
TEST_P(TelemetryRoutes, TheOperatorsPushCommandChecksItsWords) {
    const std::string token = web->Register("uid-op");
    const std::string id = std::to_string(web->AccountId(token));
    WebServerOptions options;
    // The command gets the address of the harness's database, so it sees the account registered
    // above.
    options.databaseUrl = web->databaseUrl();
    struct Case {
        std::vector<std::string> words;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"push", id, "hello"}, 1, "has no push token"},
        {{"push", "x1", "hello"}, 2, "account number"},
        {{"push", "999999", "hello"}, 1, "no account 999999"},
        {{"push", id, "hello", "--deeplink"}, 2, "push ID TEXT"},
        {{"report", "--days", "0"}, 2, "number of days"},
    };
    // These cases must run before the device is linked below, because the first one expects an
    // account without a push token.
    for (const Case& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(Operator::Run(options, c.words, out, err), c.status) << c.words[0];
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    }
    ASSERT_EQ(web->Call("/link_firebase_messaging", token, {{"fcmId", "dev"}}).status(), 200);
    std::ostringstream out, err;
    ASSERT_EQ(
        Operator::Run(options, {"push", id, "hello", "--deeplink", "mirefall://shop"}, out, err), 0)
        << err.str();
    EXPECT_NE(out.str().find("with deep link mirefall://shop"), std::string::npos);
}

// Two installs play two matches each, which gives the counts the report must show: four started
// and four finished. Both launched for the first time but just one passed the tutorial, hence 2 at
// 100.0% and 1 at 50.0%.
TEST_P(TelemetryRoutes, TheReportReadsTheCollectedEvents) {
    const int64_t day = WebHarness::kStartTime;
    // A fatal assertion needs a function returning void, which this lambda is; a failure leaves
    // the lambda, not the test.
    auto send = [&](const std::string& install, Json events) {
        auto r =
            web->Post("/analytics_collect", {{"install_id", install}, {"events", events.dump()}});
        ASSERT_EQ(r.status(), 200);
    };
    const std::string a(32, 'a'), b(32, 'b');
    // One startGame:4 covers both matches that follow it, one won and one lost, giving "2 played 1
    // won 50.0%". The resource event is built by hand because Event has no place for a value; its
    // 1000 is the sum of coins bought.
    send(a,
         Json::array(
             {Event("app", "first_open"), Event("design", "ga_pass_first_tut"),
              Event("design", "startGame:4"), Event("design", "ga_gameplay"),
              Event("engine_game_over", "gameOver", {{"won", "True"}}),
              Event("design", "ga_gameplay"),
              Event("engine_game_over", "gameOver", {{"won", "False"}}),
              Event("engine_custom", "un_purchase_coin", {{"pack", "1000Coins"}}),
              Json({{"kind", "resource"}, {"name", "Source"}, {"value", 1000}, {"time", day}})}));
    // The first-run match tells no weapon at its start; its end says its scene.
    send(b, Json::array(
                {Event("app", "first_open"), Event("design", "ga_gameplay"),
                 Event("engine_game_over", "gameOver", {{"won", "True"}, {"sceneIndex", "3"}}),
                 Event("design", "startGame:0"), Event("design", "ga_gameplay"),
                 Event("engine_game_over", "gameOver", {{"won", "True"}, {"sceneIndex", "2"}})}));
    const std::string report = TelemetryOperator::Report(web->db(), web->now(), 7);
    // The parts are compared as plain text, column padding included, so a change to the report's
    // layout has to be repeated here.
    for (const char* part :
         {"Daily active players", "2027-01-15  2", "started 4  finished 4", "EctoBlast",
          "2 played     1 won  50.0%", "Default", "1 played     1 won  100.0%", "first-run match ",
          "first launch                     2  100.0%", "first tutorial passed            1  50.0%",
          "1000Coins  x1", "coins bought in all: 1000", "Crash reports received: 0"})
        EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;
    // Every match in the sample can be attributed to a weapon or to the first run, so the word
    // must not appear.
    EXPECT_EQ(report.find("unknown"), std::string::npos) << report;
}

}  // namespace
}  // namespace Services::Web::Testing
