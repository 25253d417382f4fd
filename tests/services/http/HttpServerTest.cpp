/*
 * Drives an HttpServer through real sockets and checks its answers, limits, timeouts, shutdown and
 * thread count. The fixture starts a server on a free port with handlers that echo, set headers,
 * throw or block, and the tests talk to it with blocking clients. The blocking handler and the
 * test meet at a shared Gate: the handler reports that it has entered and then waits until the
 * test opens it. This holds a request in flight for as long as a test needs.
 */
#include "services/http/HttpServer.h"

#include <sched.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "services/http/BlockingHttpClient.h"

using namespace Services::Http;
using Services::Http::BlockingHttpClient;

namespace {

// A gate a handler waits at until the test opens it.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool open = false;
    // Runs on the server's handler thread. Setting entered before waiting lets WaitEntered return
    // while the request is still unanswered; wait releases the mutex, so Open can take it.
    void Enter() {
        std::unique_lock lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
    }
    void WaitEntered() {
        std::unique_lock lock(mutex);
        // The predicate is checked before sleeping, so it does not matter if the handler arrived
        // first.
        changed.wait(lock, [this] { return entered; });
    }
    void Open() {
        std::lock_guard lock(mutex);
        // The gate stays open from here on, so later calls to Enter pass straight through.
        open = true;
        changed.notify_all();
    }
};

class HttpServerTest : public testing::Test {
  protected:
    // Uses ASSERT, which only leaves this function: a failed start is recorded, but the calling
    // test goes on.
    void StartServer(HttpServerOptions options = {}) {
        auto router = std::make_shared<HttpRouter>();
        router->Add("POST", "/echo", [](const HttpRequest& request) {
            return HttpResponse::Json(nlohmann::json{
                {"body", request.body},
                {"auth", std::string(request.Header("x-auth"))},
                {"query", request.query}}.dump());
        });
        router->Add("POST", "/headers", [](const HttpRequest&) {
            HttpResponse response = HttpResponse::Json("{}", 201);
            // One good header and two with line breaks, in the value and in the name, to see which
            // reach the wire.
            response.headers = {{"X-Kept", "yes"},
                                {"X-Split", "a\r\nSet-Cookie: stolen=1"},
                                {"X-Bad\r\nName", "v"}};
            return response;
        });
        router->Add("POST", "/throw",
                    [](const HttpRequest&) -> HttpResponse { throw std::runtime_error("boom"); });
        router->Add("POST", "/slow", [this](const HttpRequest&) {
            gate.Enter();
            return HttpResponse::Json("{\"done\":true}");
        });
        // Port 0 lets the system choose a free port, which server->port() reports after Start.
        options.port = 0;
        options.logRequests = false;
        server = std::make_unique<HttpServer>(options, router);
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
        ASSERT_NE(server->port(), 0);
    }
    void TearDown() override {
        // Opened before Stop, because Stop lets a running request finish and a handler still held
        // at the gate would never do so.
        gate.Open();
        if (server) server->Stop();
    }

    // Declared before the server so that it is destroyed after it: the /slow handler uses the
    // gate.
    Gate gate;
    std::unique_ptr<HttpServer> server;
};

TEST_F(HttpServerTest, ServesManyRequestsOnOneKeepAliveConnection) {
    StartServer();
    BlockingHttpClient client(server->port());
    for (int i = 0; i < 5; ++i) {
        auto reply = client.Post("/echo?token=secret", "n=" + std::to_string(i), {{"X-Auth", "v"}});
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        auto body = nlohmann::json::parse(reply->body);
        EXPECT_EQ(body["body"], "n=" + std::to_string(i));
        EXPECT_EQ(body["auth"], "v");
        EXPECT_EQ(body["query"], "token=secret");
    }
    // Five requests but one connection show that the client's socket was reused and not reopened
    // for each post.
    EXPECT_EQ(server->openConnections(), 1u);
    EXPECT_EQ(server->requestsServed(), 5u);
}

struct RefusalCase {
    const char* request;
    int status;
};

class HttpRefusal : public HttpServerTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(HttpRefusal, AnswersWithJsonError) {
    HttpServerOptions options;
    // Small limits let short requests cross them: the 413 case only announces 2000 bytes and sends
    // none, so the refusal must come from Content-Length alone.
    options.maxBodyBytes = 1024;
    options.maxHeaderBytes = 1024;
    StartServer(options);
    BlockingHttpClient client(server->port());
    auto reply = client.SendRaw(GetParam().request);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, GetParam().status);
    auto body = nlohmann::json::parse(reply->body);
    // The status is repeated in the JSON body and must agree with the status line.
    EXPECT_EQ(body["status"], GetParam().status);
    EXPECT_FALSE(body["description"].get<std::string>().empty());
    // The server keeps serving others.
    BlockingHttpClient other(server->port());
    auto ok = other.Post("/echo", "x=1");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
}

const std::string kBigBody(2000, 'a');
const std::string kBigHeader(2000, 'h');

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpRefusal,
    testing::Values(
        RefusalCase{"POST /nowhere HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", 404},
        RefusalCase{"GET /echo HTTP/1.1\r\nHost: x\r\n\r\n", 405},
        RefusalCase{"POST /throw HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", 500},
        RefusalCase{"POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 2000\r\n\r\n", 413},
        RefusalCase{"NOT HTTP AT ALL\r\n\r\n", 400},
        RefusalCase{"POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: zz\r\n\r\n", 400}));

TEST_F(HttpServerTest, RefusesAnOversizedHeader) {
    HttpServerOptions options;
    options.maxHeaderBytes = 1024;
    StartServer(options);
    BlockingHttpClient client(server->port());
    // The 2000 bytes of X-Big alone exceed the 1024 allowed for the header.
    auto reply = client.SendRaw("POST /echo HTTP/1.1\r\nHost: x\r\nX-Big: " + kBigHeader +
                                "\r\nContent-Length: 0\r\n\r\n");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 431);
}

TEST_F(HttpServerTest, CutsOffASlowSenderAndServesOthers) {
    HttpServerOptions options;
    options.requestTimeout = std::chrono::milliseconds(200);
    StartServer(options);
    BlockingHttpClient slow(server->port());
    // The header stops in the middle of a name, so the server cannot dispatch it and only the 200
    // ms request timeout can end the wait.
    ASSERT_TRUE(slow.Write("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Len"));
    BlockingHttpClient fast(server->port());
    auto reply = fast.Post("/echo", "x=1");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    // Waits up to 5 seconds for a 200 ms timeout, leaving slack for a slow machine.
    EXPECT_TRUE(slow.PeerClosed(5000));
}

TEST_F(HttpServerTest, StopFinishesTheRequestInFlight) {
    StartServer();
    BlockingHttpClient busy(server->port());
    BlockingHttpClient idle(server->port());
    // The exchange must come first, since it opens the keep-alive connection that Stop is later
    // expected to close.
    ASSERT_TRUE(idle.Post("/echo", "x=1"));
    auto answer = std::async(std::launch::async, [&] { return busy.Post("/slow", ""); });
    // Without this wait Stop could run before the /slow request reached its handler, and nothing
    // would be in flight.
    gate.WaitEntered();
    // Stop needs its own thread because it waits for the held request, and this thread is the one
    // that opens the gate.
    std::thread stopper([&] { server->Stop(); });
    // The idle keep-alive connection is closed at once; the busy one still gets its answer.
    EXPECT_TRUE(idle.PeerClosed(5000));
    gate.Open();
    auto reply = answer.get();
    stopper.join();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    // The answer tells the client not to reuse the connection, as the server is going away.
    EXPECT_EQ(reply->Header("Connection"), "close");
    BlockingHttpClient late(server->port());
    EXPECT_FALSE(late.Connect());
}

TEST_F(HttpServerTest, WritesAWellFormedHeadAndNeverALineBreakFromAHandler) {
    StartServer();
    BlockingHttpClient client(server->port());
    auto reply = client.Post("/headers", "");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 201);
    EXPECT_EQ(reply->body, "{}");
    EXPECT_EQ(reply->Header("Content-Length"), "2");
    EXPECT_EQ(reply->Header("Content-Type"), "application/json");
    EXPECT_EQ(reply->Header("X-Kept"), "yes");
    // An empty result means the header with the line break did not arrive with its value; the next
    // check shows that its second line did not become a header of its own.
    EXPECT_EQ(reply->Header("X-Split"), "");
    EXPECT_EQ(reply->Header("Set-Cookie"), "");
    EXPECT_EQ(reply->Header("Connection"), "");
    // The connection stays usable after such an answer, and closes when the client asks.
    auto closing = client.SendRaw(
        "POST /echo HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 3\r\n\r\nx=1");
    ASSERT_TRUE(closing);
    EXPECT_EQ(closing->status, 200);
    EXPECT_EQ(closing->Header("Connection"), "close");
    EXPECT_TRUE(client.PeerClosed(5000));
}

TEST(HttpServerThreads, FollowTheCoresTheProcessMayUse) {
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
    int first = 0;
    // Finds the lowest core this thread may run on. Core 0 may be excluded, and pinning to a core
    // outside the allowed set could fail.
    while (!CPU_ISSET(first, &original))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(HttpServer::UsableCores(), 1);
    // Zero asks for one thread per usable core, while an explicit 3 is kept even with a single
    // core.
    EXPECT_EQ(HttpServer::ThreadsFor(0), 1);
    EXPECT_EQ(HttpServer::ThreadsFor(3), 3);
    // Restored so that tests run later in this process get all their cores back.
    ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
    EXPECT_EQ(HttpServer::UsableCores(), CPU_COUNT(&original));
}

TEST(HttpServerStart, RefusesAPortInUse) {
    auto router = std::make_shared<HttpRouter>();
    HttpServerOptions options;
    HttpServer first(options, router);
    std::string error;
    ASSERT_TRUE(first.Start(error));
    // The first server is still listening, so its port is certain to be taken.
    options.port = first.port();
    HttpServer second(options, router);
    EXPECT_FALSE(second.Start(error));
    EXPECT_NE(error.find("cannot listen"), std::string::npos);
    options.bindAddress = "not-an-address";
    // Back to a free port, so the bad address is the only reason left for the failure.
    options.port = 0;
    HttpServer third(options, router);
    EXPECT_FALSE(third.Start(error));
}

}  // namespace
