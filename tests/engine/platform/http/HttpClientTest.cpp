/*
 * Drives the HTTP client against a local test server. A request returns at once, and its callback
 * runs later, while the client is polled, so the tests poll until the result they wait for has
 * arrived. Most tests use a clock set by hand, which lets timeouts pass without waiting; one
 * attaches the client to a Runtime and its virtual clock instead. Replies the server holds back
 * let a test decide when each answer comes.
 */
#include "engine/platform/http/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "engine/core/Runtime.h"
#include "tests/support/http/TestHttpServer.h"

using Engine::HttpClient;
using Engine::HttpResponse;
using Tests::TestHttpReply;
using Tests::TestHttpRequest;
using Tests::TestHttpServer;

namespace {

// A host name no resolver can look up (a label over 63 characters), so it fails locally.
const std::string UnresolvableUrl = "http://" + std::string(70, 'a') + ".invalid/x";

struct Fixture : ::testing::Test {
    // Declared before the client, whose clock reads it, so it is initialised first. It stands
    // still unless a test moves it.
    double now = 0.0;
    HttpClient client{[this] { return now; }};

    Fixture() { client.SetPollWait(5); }

    // Polls until `done` holds; bounded by real time only so a broken client fails, not hangs.
    template <class Pred>
    bool PollUntil(Pred done) {
        // Uses real time because the test clock does not advance by itself and would never end the
        // loop.
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < limit)
            client.Poll();
        // Asks once more, so a condition met by the very last poll still counts.
        return done();
    }
};

TEST_F(Fixture, PostsFormFieldsInOrderWithHeadersAndReadsTheAnswer) {
    TestHttpServer server([](const TestHttpRequest&) { return TestHttpReply{200, R"({"a":1})"}; });
    Engine::WwwForm form;
    // The values contain "&", "=" and "+", which have a meaning of their own in form text; they
    // come back whole only if they are escaped. The field with an empty value must be sent as
    // well.
    form.AddField("name", "Ann & Bo");
    form.AddField("token", "x=y+z");
    form.AddField("empty", "");
    std::optional<HttpResponse> got;
    client.PostForm(server.url() + "/path", form, {{"X-Key", "abc"}}, 30,
                    [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(PollUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->responseCode, 200);
    EXPECT_EQ(got->body, R"({"a":1})");
    EXPECT_FALSE(got->isNetworkError);
    EXPECT_FALSE(got->isHttpError);
    auto req = server.requests().at(0);
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.path, "/path");
    EXPECT_EQ(req.headers["x-key"], "abc");
    ASSERT_EQ(req.form.size(), 3u);
    EXPECT_EQ(req.form[0], (std::pair<std::string, std::string>{"name", "Ann & Bo"}));
    EXPECT_EQ(req.form[1].second, "x=y+z");
    EXPECT_EQ(req.form[2].second, "");
    EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(Fixture, GetsBinaryBytesWhole) {
    // The length is given because the bytes include a zero, where a plain string literal would
    // end.
    std::string bytes("\x89PNG\0\x01\xff", 7);
    TestHttpServer server([&](const TestHttpRequest&) {
        return TestHttpReply{200, bytes, "image/png"};
    });
    std::optional<HttpResponse> got;
    client.Get(server.url() + "/img.png", 30, [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(PollUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->body, bytes);
    EXPECT_EQ(server.requests().at(0).method, "GET");
}

TEST_F(Fixture, HttpErrorKeepsStatusAndBody) {
    TestHttpServer server([](const TestHttpRequest&) {
        return TestHttpReply{500, R"({"status":315})"};
    });
    std::optional<HttpResponse> got;
    client.Get(server.url(), 30, [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(PollUntil([&] { return got.has_value(); }));
    // A 500 is still an answer from the server, so it sets only the HTTP flag and keeps status and
    // body; the network flag is for requests that got no answer.
    EXPECT_TRUE(got->isHttpError);
    EXPECT_FALSE(got->isNetworkError);
    EXPECT_EQ(got->responseCode, 500);
    EXPECT_EQ(got->body, R"({"status":315})");
    EXPECT_FALSE(got->error.empty());
}

TEST_F(Fixture, AnswersArriveInTheOrderTheServerGivesThem) {
    TestHttpServer server([](const TestHttpRequest&) { return TestHttpReply::Held(); });
    std::vector<std::string> order;
    client.Get(server.url() + "/first", 30,
               [&](const HttpResponse& r) { order.push_back(r.body); });
    client.Get(server.url() + "/second", 30,
               [&](const HttpResponse& r) { order.push_back(r.body); });
    // Both requests must be waiting at the server before either is answered, or the order would be
    // left to chance.
    ASSERT_TRUE(PollUntil([&] { return server.HeldCount() == 2; }));
    EXPECT_EQ(client.InFlight(), 2u);
    auto reqs = server.requests();
    // The requests may reach the server in either order, so the second is found by its path.
    size_t second = reqs[0].path == "/second" ? 0 : 1;
    server.ReleaseHeld(second, {200, "second"});
    ASSERT_TRUE(PollUntil([&] { return order.size() == 1; }));
    // With the other one released, the remaining request is at index 0 whichever position it had.
    server.ReleaseHeld(0, {200, "first"});
    ASSERT_TRUE(PollUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
}

TEST_F(Fixture, CancelledRequestNeverCallsBack) {
    TestHttpServer server([](const TestHttpRequest&) { return TestHttpReply::Held(); });
    bool called = false;
    auto id = client.Get(server.url(), 30, [&](const HttpResponse&) { called = true; });
    // Makes sure the request has reached the server, so that the cancel meets one in flight.
    ASSERT_TRUE(PollUntil([&] { return server.HeldCount() == 1; }));
    EXPECT_TRUE(client.Cancel(id));
    // The id is spent after the first cancel, so a second one reports false.
    EXPECT_FALSE(client.Cancel(id));
    server.ReleaseHeld(0, {200, "late"});
    // Moves past the 30 second timeout as well, so neither the late reply nor the expiry may call
    // back.
    now += 60;
    for (int i = 0; i < 20; ++i)
        client.Poll();
    EXPECT_FALSE(called);
    EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(Fixture, TimesOutOnTheGivenClockOnce) {
    TestHttpServer server([](const TestHttpRequest&) { return TestHttpReply::Held(); });
    int calls = 0;
    HttpResponse got;
    client.Get(server.url(), 30, [&](const HttpResponse& r) {
        ++calls;
        got = r;
    });
    ASSERT_TRUE(PollUntil([&] { return server.HeldCount() == 1; }));
    // The request was made at 0 with a timeout of 30: 29.9 is still in time, and exactly 30.0 has
    // expired.
    now = 29.9;
    client.Poll();
    EXPECT_EQ(calls, 0);
    now = 30.0;
    client.Poll();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(got.isNetworkError);
    EXPECT_TRUE(got.isTimedOut);
    EXPECT_EQ(got.responseCode, 0);
    // An answer after the timeout must not lead to a second callback.
    server.ReleaseHeld(0, {200, "late"});
    for (int i = 0; i < 20; ++i)
        client.Poll();
    EXPECT_EQ(calls, 1);
}

TEST_F(Fixture, TransportFailuresHaveNoResponseCode) {
    int closedPort;
    {
        // The temporary server ends with this statement, which leaves a port number that nothing
        // listens on.
        closedPort = TestHttpServer([](const TestHttpRequest&) { return TestHttpReply{}; }).port();
    }
    struct Case {
        std::string url;
        std::string error;
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/", "Couldn't connect to server"},
        {UnresolvableUrl, "Couldn't resolve host name"},
    };
    for (const auto& c : cases) {
        std::optional<HttpResponse> got;
        client.Get(c.url, 30, [&](const HttpResponse& r) { got = r; });
        ASSERT_TRUE(PollUntil([&] { return got.has_value(); })) << c.url;
        EXPECT_TRUE(got->isNetworkError) << c.url;
        EXPECT_FALSE(got->isTimedOut) << c.url;
        EXPECT_EQ(got->responseCode, 0) << c.url;
        // The text is compared whole, so a change of wording fails here too.
        EXPECT_EQ(got->error, c.error);
    }
}

TEST(HttpClientRuntime, DeliversBetweenFramesAndTimesOutOnTheVirtualClock) {
    Engine::Runtime runtime;
    HttpClient client;
    client.AttachTo(runtime);
    client.SetPollWait(5);
    TestHttpServer server([](const TestHttpRequest& r) {
        return r.path == "/hold" ? TestHttpReply::Held() : TestHttpReply{200, "ok"};
    });
    std::optional<HttpResponse> quick, slow;
    client.Get(server.url() + "/quick", 30, [&](const HttpResponse& r) { quick = r; });
    client.Get(server.url() + "/hold", 30, [&](const HttpResponse& r) { slow = r; });
    EXPECT_TRUE(runtime.RunWhile([&] { return !quick; }, 5.0));
    EXPECT_EQ(quick->body, "ok");
    // The quick answer does not prove that the other request has arrived, so this waits until the
    // server has seen both.
    ASSERT_TRUE(server.WaitForRequests(2));
    EXPECT_FALSE(slow);
    client.SetPollWait(0);
    // The clock here is virtual, so going past the 30 second timeout takes no such wait in real
    // time.
    runtime.Simulate(31.0);
    ASSERT_TRUE(slow.has_value());
    EXPECT_TRUE(slow->isTimedOut);
}

TEST(WwwForm, EncodesAndDecodesTheReservedCharacters) {
    // A space becomes "+", and "é" is escaped as its two UTF-8 bytes. Letters, digits and "-",
    // "_", ".", "*" stay as they are.
    struct Case {
        std::string plain, encoded;
    } cases[] = {{"a b", "a+b"}, {"x&y=z", "x%26y%3Dz"}, {"é", "%C3%A9"}, {"A-z_0.9*", "A-z_0.9*"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Engine::WwwForm::UrlEncode(c.plain), c.encoded);
        EXPECT_EQ(Engine::WwwForm::UrlDecode(c.encoded), c.plain);
    }
    // A percent sign without two hex digits after it is kept as plain text.
    EXPECT_EQ(Engine::WwwForm::UrlDecode("100%"), "100%");
}

}  // namespace
