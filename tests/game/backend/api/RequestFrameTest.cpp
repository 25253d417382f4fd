/*
 * Runs the backend calls against a local test server and checks what is sent, how each answer is
 * judged and what the player is shown. A test gives Start a handler that plays the server, issues
 * a call, waits with Until for a callback or the message box, then compares its counters with
 * server->requests(). The handlers and callbacks share the test's local variables by reference, so
 * an exchange has to end before those change or go out of scope. Later groups put the
 * configuration download and the picture cache through the same rig.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/SceneManager.h"
#include "engine/platform/localisation/Localisation.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/backend/api/PictureCache.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/telemetry/CorvaneLogManager.h"
#include "tests/game/backend/api/BackendRig.h"

using namespace Corvane;
using Tests::TestHttpReply;
using Tests::TestHttpRequest;

namespace {

class RequestFrameTest : public BackendRig::BackendTest {
  protected:
    // Counts instead of flags, so a callback that runs twice shows up as 2. Only the latest error
    // is kept.
    struct Outcome {
        int successes = 0;
        int failures = 0;
        Core::GenericJson error;
    };
    // Fetches the account and runs until the exchange is over.
    void FetchAccount(Outcome& out, SDK::CorvaneAPI::Retry retry = {}) {
        // Returns once the call is issued, so the caller has to wait. Both callbacks hold out by
        // reference, and it must therefore outlive the exchange.
        api->GetAccountDetail([&](const Core::AccountDetailsJson&) { ++out.successes; },
                              [&](const Core::GenericJson& e) {
                                  ++out.failures;
                                  out.error = e;
                              },
                              std::move(retry));
    }
    // The box counts as an end too: a time-out, status 902 and a lost session show it without
    // calling either callback, and waiting on the counters alone would run until the wait gives
    // up.
    bool Settled(const Outcome& o) { return o.successes + o.failures > 0 || BoxShowing(); }
};

TEST_F(RequestFrameTest, SendsTheCommonFieldsAfterItsOwnAndTheTokenWhenAuthorised) {
    Start([](const TestHttpRequest&) { return TestHttpReply{200, R"({"status":200})"}; });
    Engine::PlayerPrefs::SetString("Token", "tok-123");
    // Longer than the 100 characters that are sent, so the check on device_model sees the cut: 120
    // go in and the first 100 come out.
    std::string model(120, 'm');
    SDK::DeviceFacts::Current().model = model;
    bool named = false;
    api->UpdateProfileName("ANN", [&](bool ok) { named = ok; }, {});
    ASSERT_TRUE(Until([&] { return named; }));
    auto requests = server->requests();
    ASSERT_EQ(requests.size(), 2u);  // the name, then the account fetch that follows it
    EXPECT_EQ(requests[0].path, "/update_profile_name");
    std::vector<std::string> keys;
    for (const auto& [k, v] : requests[0].form)
        keys.push_back(k);
    // Comparing the whole list fixes the order as well as the set: the operation's own name field,
    // then the token, then the five common fields.
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "token", "country", "device_model",
                                              "language", "version", "platform"}));
    EXPECT_EQ(requests[0].Field("token"), "tok-123");
    EXPECT_EQ(requests[0].Field("device_model"), model.substr(0, 100));
    EXPECT_EQ(requests[0].Field("country"), "GBR");
    EXPECT_EQ(requests[1].path, "/account_detail");
    // An ordinary call carries no authorisation header; the score upload does.
    EXPECT_FALSE(requests[1].headers.count("x-test-auth"));

    // An operation without the token sends none.
    bool got = false;
    // The token is still stored at this point, so its absence from the form comes from the
    // operation and not from an empty store.
    api->GetGameInfo([&](const Core::GameInfoJSON&) { got = true; }, {});
    ASSERT_TRUE(Until([&] { return got; }));
    EXPECT_FALSE(server->requests().back().HasField("token"));
    // The action log names the operation by its path without the leading slash.
    EXPECT_EQ(Logging::CorvaneLogManager::Instance()->actionLogs().back().Name, "API:game_config");
}

TEST_F(RequestFrameTest, JudgesEveryKindOfAnswer) {
    // One answer of the server and what the account fetch must make of it.
    struct Case {
        int http;
        std::string body;
        int successes;
        int status;  // of the failure; -1: none
        std::string description;
        std::string message;
    };
    const std::string sorry =
        "Something went wrong, please try again later. Sorry for any inconveniences caused.";
    // The record in the body outranks the HTTP status: HTTP 500 with a record of 315 fails as 315,
    // and HTTP 200 with a record of 300 fails as 300. Without a readable record, a 200 becomes 901
    // with the apology, while 404 or 500 keeps its own number, the status line as description and
    // an empty message. Blanks around a good record do no harm.
    std::vector<Case> cases = {
        {200, "  {\"status\":200}  ", 1, -1, "", ""},
        {200, "[]", 0, 901, "Object not extends with GenericJson class.", sorry},
        {200, "<html>", 0, 901, "Invalid JSON.", sorry},
        {200, "{\"status\":", 0, 901, "Invalid JSON.", sorry},
        {200, R"({"status":300,"description":"bad","message":"Bad."})", 0, 300, "bad", "Bad."},
        {500, R"({"status":315,"description":"gone","message":"Gone."})", 0, 315, "gone", "Gone."},
        {404, "", 0, 404, "HTTP/1.1 404", ""},
        {500, "oops", 0, 500, "HTTP/1.1 500", ""},
    };
    // Shared with the handler, which reads it when the request arrives. Each exchange must
    // therefore be over before the loop moves on, or a request would get the next case's body.
    size_t next = 0;
    Start([&](const TestHttpRequest&) {
        return TestHttpReply{cases[next].http, cases[next].body};
    });
    for (; next < cases.size(); ++next) {
        const Case& c = cases[next];
        Outcome out;
        FetchAccount(out);
        ASSERT_TRUE(Until([&] { return Settled(out); })) << c.body;
        // Leaves time for a second callback or a late box, which the counts below would then
        // reveal.
        RunFor(0.1);
        EXPECT_FALSE(BoxShowing()) << c.body;
        EXPECT_EQ(out.successes, c.successes) << c.body;
        EXPECT_EQ(out.failures, c.status < 0 ? 0 : 1) << c.body;
        if (c.status >= 0) {
            EXPECT_EQ(out.error.status, c.status) << c.body;
            EXPECT_EQ(out.error.description, c.description) << c.body;
            EXPECT_EQ(out.error.message, c.message) << c.body;
        }
    }
}

// The first request is held open without an answer and the second succeeds, so success can only
// come from the retry.
TEST_F(RequestFrameTest, ATimeOutShowsTheBoxCallsNoFailureAndRetries) {
    int calls = 0;
    Start([&](const TestHttpRequest&) {
        return ++calls == 1 ? TestHttpReply::Held() : TestHttpReply{200, R"({"status":200})"};
    });
    Outcome out;
    // Declared before it is assigned because the lambda captures it by reference, to hand the same
    // retry on to each new fetch.
    std::function<void()> retry;
    retry = [&] { FetchAccount(out, retry); };
    retry();
    ASSERT_TRUE(Until([&] { return server->HeldCount() == 1; }));
    // Brackets the limit from both sides: no box after 29.5 seconds, but one within the following
    // second.
    RunFor(29.5);
    EXPECT_FALSE(BoxShowing());
    ASSERT_TRUE(Until([&] { return BoxShowing(); }, 1.0));
    EXPECT_EQ(BoxTitle(), Engine::Localisation::Get("ErrorMsg/ConnectionTimeOutHeader"));
    EXPECT_EQ(out.failures, 0);
    RunFor(0.6);
    PressBoxYes();
    ASSERT_TRUE(Until([&] { return out.successes == 1; }));
    // The time-out stays out of the failure count even after the retry has finished. The two
    // requests are the held one and its repeat.
    EXPECT_EQ(out.failures, 0);
    EXPECT_EQ(server->requests().size(), 2u);
}

// The server does answer here, yet a record with status 902 takes the time-out path: a box and no
// failure callback. FetchAccount gets no retry, so the affirmative button keeps its default term.
TEST_F(RequestFrameTest, StatusNineHundredTwoIsATimeOutWithoutRetryButton) {
    Start([](const TestHttpRequest&) { return TestHttpReply{200, R"({"status":902})"}; });
    Outcome out;
    FetchAccount(out);
    ASSERT_TRUE(Until([&] { return BoxShowing(); }));
    EXPECT_EQ(out.failures, 0);
    EXPECT_EQ(Core::Messager::instance()->currAffirmativeBtnTerm(),
              Core::Messager::instance()->defaultAffirmativeBtnTerm());
}

TEST_F(RequestFrameTest, ALostSessionWipesTheStoredSettingsAndGoesToTheLoginScene) {
    // Captured by reference in the handler, so one running server can send the same record under
    // both HTTP statuses.
    int http = 200;
    Start([&http](const TestHttpRequest&) {
        return TestHttpReply{http, R"({"status":401,"description":"no such account"})"};
    });
    int lost = 0;
    api->sessionLost().Add([&] { ++lost; });
    // The lost-session record counts whichever HTTP status carries it.
    for (int status : {401, 200}) {
        SCOPED_TRACE(status);
        http = status;
        Engine::PlayerPrefs::SetString("Token", "tok");
        Engine::PlainPrefs::SetInt("from_splash_scene", 1);
        Outcome out;
        FetchAccount(out);
        ASSERT_TRUE(Until([&] { return BoxShowing(); }));
        // The title is a fixed text; the description sent by the server does not appear in it.
        EXPECT_EQ(BoxTitle(), "session not found");
        EXPECT_EQ(out.failures, 0);
        // Showing the box wipes nothing yet. The stored token goes only after the button is
        // pressed.
        EXPECT_TRUE(Engine::PlayerPrefs::HasKey("Token"));
        RunFor(0.6);
        EXPECT_FALSE(Core::LoadingPanel::instance()->IsPanelShown());
        // The first pass closes the box without pressing its button and goes on to the next
        // status. The wipe, the sessionLost event and the scene change are checked in the second
        // pass.
        if (status == 401) {
            Core::Messager::CloseMessage();
            RunFor(1.0);
            continue;
        }
        PressBoxYes();
        ASSERT_TRUE(Until([&] { return lost == 1; }, 2.0));
        // Both stores are emptied, the one holding the token and the plain one.
        EXPECT_FALSE(Engine::PlayerPrefs::HasKey("Token"));
        EXPECT_FALSE(Engine::PlainPrefs::HasKey("from_splash_scene"));
        ASSERT_TRUE(
            Until([&] { return Engine::SceneManager::ActiveScene().name() == "LoginScene"; }));
    }
}

TEST_F(RequestFrameTest, AnswersArriveInAnyOrderAndEachReachesItsOwnCallback) {
    Start([](const TestHttpRequest&) { return TestHttpReply::Held(); });
    std::vector<std::string> order;
    api->FindMatch([&](const Core::MatchmakingDetails& m) { order.push_back(m.photonId); }, {});
    api->GetNewsInfo(
        [&](const Core::NewsData& n) { order.push_back(n.allAvailableNews.at(0).title); }, {});
    // Both requests have to be waiting at the server before either is released, otherwise the
    // indices below would not be settled.
    ASSERT_TRUE(Until([&] { return server->HeldCount() == 2; }));
    EXPECT_TRUE(Core::LoadingPanel::instance()->IsPanelShown());
    // The two requests may arrive in either order, so the path decides which held entry is the
    // news.
    size_t news = server->requests()[0].path == "/get_news_info" ? 0 : 1;
    server->ReleaseHeld(news,
                        {200, R"({"status":200,"data":{"allAvailableNews":[{"title":"N"}]}})"});
    ASSERT_TRUE(Until([&] { return order.size() == 1; }));
    // Releasing one entry closes the gap, so the match request is at 0 now: it was there already
    // if the news was 1, and moved down from 1 if the news was 0.
    server->ReleaseHeld(0, {200, R"({"status":200,"data":{"photonId":"room-7"}})"});
    ASSERT_TRUE(Until([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"N", "room-7"}));
}

TEST_F(RequestFrameTest, AnUnresolvableHostIs910AndReachesTheFailureOnce) {
    Start([](const TestHttpRequest&) { return TestHttpReply{}; });
    auto s = SDK::CorvaneSettings::Current();
    // A host label may have at most 63 characters and .invalid is a reserved ending, so 70 letters
    // cannot resolve, whatever network the test runs on.
    s.SetApiUrl("http://" + std::string(70, 'h') + ".invalid");
    SDK::CorvaneSettings::Install(s);
    Outcome out;
    FetchAccount(out);
    ASSERT_TRUE(Until([&] { return out.failures > 0; }));
    // Extra time in which a second failure call would raise the count above one.
    RunFor(0.2);
    EXPECT_EQ(out.failures, 1);
    EXPECT_EQ(out.error.status, 910);
    EXPECT_EQ(out.error.message, "Please ensure you are connected to a stable network.");
    EXPECT_FALSE(BoxShowing());
}

TEST_F(RequestFrameTest, FailuresAreReportedExceptTheQuietStatuses) {
    // Gives each operation its own failing status: 410 for the shop packages, 310 for the
    // purchase, 500 for the configuration. The activity log itself succeeds, so a report does not
    // add a failure of its own.
    Start([](const TestHttpRequest& r) {
        if (r.path == "/log_player_activity") return TestHttpReply{200, R"({"status":200})"};
        int status = r.path == "/get_shop_packages" ? 410 : 401;
        if (r.path == "/purchase_item") status = 310;
        if (r.path == "/game_config") status = 500;
        return TestHttpReply{200, "{\"status\":" + std::to_string(status) +
                                      ",\"description\":\"d\",\"message\":\"\"}"};
    });
    // Without a game token an action log could only be refused: nothing is reported.
    int failed = 0;
    api->GetGameInfo({}, [&](const Core::GenericJson&) { ++failed; });
    ASSERT_TRUE(Until([&] { return failed == 1; }));
    RunFor(0.2);
    // The single request is the failed configuration fetch itself; no report followed it.
    ASSERT_EQ(server->requests().size(), 1u);

    Engine::PlayerPrefs::SetString("Token", "tok");
    failed = 0;
    api->GetGameShopPackages({}, [&](const Core::GenericJson&) { ++failed; });
    api->PurchaseItem(Core::ItemType::CHESTS, Core::CurrencyType::Gems, {},
                      [&](const Core::GenericJson&) { ++failed; });
    api->GetGameInfo({}, [&](const Core::GenericJson&) { ++failed; });
    // Five requests are the one from the part without a token, the three failing calls and one
    // report.
    ASSERT_TRUE(Until([&] { return failed == 3 && server->requests().size() >= 5; }));
    // The wait above ends as soon as one report is in. This pause lets unwanted reports for 410 or
    // 310 arrive before they are counted.
    RunFor(0.2);
    std::vector<TestHttpRequest> reports;
    for (const auto& r : server->requests())
        if (r.path == "/log_player_activity") reports.push_back(r);
    ASSERT_EQ(reports.size(), 1u);
    // The code joins operation and status. The two checks below use rfind from position 0 as a
    // test for the start of the text, as what follows is not fixed here.
    EXPECT_EQ(reports[0].Field("activity_code"), "game_config:500");
    EXPECT_EQ(reports[0].Field("json").rfind("[ErrorCode:500-d]:[", 0), 0u);
    EXPECT_EQ(reports[0].Field("api_url").rfind("http://127.0.0.1", 0), 0u);
}

TEST(RequestFrameUnits, JsonCheckAndTokenMask) {
    using SDK::AbstractAPI;
    // Blanks at the ends are accepted, and so is an array, which a fetch then turns down with 901
    // for not being an object. A bare string, an unclosed object and empty text are not accepted.
    EXPECT_TRUE(AbstractAPI::IsValidJson(" {\"status\":200} "));
    EXPECT_TRUE(AbstractAPI::IsValidJson("[]"));
    EXPECT_FALSE(AbstractAPI::IsValidJson("{\"a\":1"));
    EXPECT_FALSE(AbstractAPI::IsValidJson("\"text\""));
    EXPECT_FALSE(AbstractAPI::IsValidJson(""));
    // The mask covers the value up to the next ampersand or the end of the text, and leaves the
    // other parameters readable.
    EXPECT_EQ(AbstractAPI::MaskToken("http://h/p?name=A&token=secret&country=GBR"),
              "http://h/p?name=A&token=***&country=GBR");
    EXPECT_EQ(AbstractAPI::MaskToken("http://h/p?token=secret"), "http://h/p?token=***");
}

TEST(RequestFrameUnits, SettingsDropOneTrailingSlash) {
    SDK::CorvaneSettings s;
    s.SetApiUrl("http://host/");
    EXPECT_EQ(s.ApiUrl(), "http://host");
    // Writes the field directly, past the setter, to show that ApiUrl() drops the slash on reading
    // too.
    s.apiUrl = "http://other/";
    EXPECT_EQ(s.ApiUrl(), "http://other");
    EXPECT_TRUE(s.MergeText(R"({"apiUrl":"http://x","offlineMode":false})", "test"));
    EXPECT_EQ(s.ApiUrl(), "http://x");
    EXPECT_FALSE(s.offlineMode);
    // A merge reports false both for text that is not an object and for a member of the wrong
    // type.
    EXPECT_FALSE(s.MergeText("[1]", "test"));
    EXPECT_FALSE(s.MergeText(R"({"offlineMode":"yes"})", "test"));
}

}  // namespace

namespace {

class ConfigDownloadTest : public BackendRig::BackendTest {};

TEST_F(ConfigDownloadTest, DownloadsTheConfigurationAndRetriesAfterAFailure) {
    // Counts configuration requests only, because the handler answers the activity log before it
    // reaches the increment.
    int calls = 0;
    Start([&](const TestHttpRequest& r) {
        if (r.path == "/log_player_activity") return TestHttpReply{200, R"({"status":200})"};
        if (++calls == 1) return TestHttpReply{200, R"({"status":500,"description":"down"})"};
        return TestHttpReply{200, R"({"status":200,"data":{"matchmakeTimeout":7}})"};
    });
    auto* manager = SDK::GameInfoManager::Instance();
    // The manager is a shared instance with a static flag, so both the flag and the configuration
    // are cleared first. Otherwise an earlier load could pass for this one.
    SDK::GameInfoManager::Initialized = false;
    manager->gameConfig.reset();
    manager->InitGameInfo();
    ASSERT_TRUE(Until([&] { return BoxShowing(); }));
    EXPECT_EQ(BoxTitle(), "Mirefall (500)");
    // A failed download leaves the flag down until the retry behind the box has loaded the second
    // answer.
    EXPECT_FALSE(SDK::GameInfoManager::Initialized);
    RunFor(0.6);
    PressBoxYes();
    ASSERT_TRUE(Until([&] { return SDK::GameInfoManager::Initialized; }));
    ASSERT_TRUE(manager->gameConfig.has_value());
    EXPECT_EQ(manager->gameConfig->matchmakeTimeout, 7);
}

TEST_F(ConfigDownloadTest, ATimedOutDownloadShowsTheTimeOutBoxTwiceThenLoads) {
    int calls = 0;
    Start([&](const TestHttpRequest&) {
        if (++calls == 1) return TestHttpReply::Held();
        return TestHttpReply{200, R"({"status":200,"data":{}})"};
    });
    SDK::GameInfoManager::Initialized = false;
    SDK::GameInfoManager::Instance()->InitGameInfo();
    // The wait has to be longer than the request's time-out, which takes about thirty seconds to
    // show its box.
    ASSERT_TRUE(Until([&] { return BoxShowing(); }, 40.0));
    RunFor(0.6);
    PressBoxYes();  // the frame's box: its retry is the manager's own time-out box
    ASSERT_TRUE(Until([&] { return BoxShowing(); }, 2.0));
    // The first press sent nothing and only opened the second box. The second press sends the
    // request, which brings the count to 2.
    EXPECT_EQ(calls, 1);
    RunFor(0.6);
    PressBoxYes();
    ASSERT_TRUE(Until([&] { return SDK::GameInfoManager::Initialized; }));
    EXPECT_EQ(calls, 2);
}

}  // namespace

namespace {

class PictureCacheTest : public BackendRig::BackendTest {};

TEST_F(PictureCacheTest, APictureIsFetchedOnceAndAFailureShowsNothing) {
    Start([](const TestHttpRequest& r) {
        if (r.path == "/news.png") return TestHttpReply{200, "PNGBYTES", "image/png"};
        return TestHttpReply{404, ""};
    });
    SDK::PictureCache cache;
    auto* object = Engine::GameObject::Create("NewsPicture");
    auto* image = object->AddComponent<Engine::Image>();
    int shown = 0;
    // With the last argument true the object is inactive as soon as the call returns, and becomes
    // active again when the picture arrives.
    cache.Download_img(
        server->url() + "/news.png", image, [&] { ++shown; }, true);
    EXPECT_FALSE(object->activeSelf());
    ASSERT_TRUE(Until([&] { return shown == 1; }));
    EXPECT_TRUE(object->activeSelf());
    ASSERT_NE(cache.Find(server->url() + "/news.png"), nullptr);
    EXPECT_EQ(cache.Find(server->url() + "/news.png")->bytes, "PNGBYTES");

    cache.Download_img(server->url() + "/news.png", image, [&] { ++shown; });
    // No wait is needed: for a picture already held the callback runs before the call returns, and
    // the server sees no second request.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(server->requests().size(), 1u);

    cache.Download_img(
        server->url() + "/missing.png", image, [&] { ++shown; }, true);
    ASSERT_TRUE(Until([&] { return server->requests().size() == 2; }));
    // A failed download gives no callback to wait for, so the test waits for the request to arrive
    // and then a little longer.
    RunFor(0.2);
    EXPECT_EQ(shown, 2);
    // The failure leaves the object hidden and adds nothing to the cache, whose one entry is still
    // the first picture.
    EXPECT_FALSE(object->activeSelf());
    EXPECT_EQ(cache.size(), 1u);
}

}  // namespace
