#pragma once
// A tiny HTTP/1.1 server on a free loopback port, run on a thread of its own, for tests that
// must meet a real socket. A handler answers each request; an answer marked `hold` keeps the
// connection open until the test releases it (answers out of order) or never (time-outs).

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Tests {

struct TestHttpRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::vector<std::pair<std::string, std::string>> form;  // decoded form fields, in order

    std::string Field(const std::string& key) const;
    bool HasField(const std::string& key) const;
};

struct TestHttpReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    bool hold = false;

    static TestHttpReply Held() {
        TestHttpReply r;
        r.hold = true;
        return r;
    }
};

class TestHttpServer {
  public:
    using Handler = std::function<TestHttpReply(const TestHttpRequest&)>;

    explicit TestHttpServer(Handler handler);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int port() const { return _port; }
    std::string url() const;  // "http://127.0.0.1:PORT"

    std::vector<TestHttpRequest> requests();
    // Waits (on the server's progress, not on a clock) until `count` requests have arrived or
    // `seconds` pass; true when they did.
    bool WaitForRequests(size_t count, double seconds = 5.0);
    size_t HeldCount();
    // Answers the held request of this arrival order (0 = first held) and closes it.
    void ReleaseHeld(size_t index, const TestHttpReply& reply);

  private:
    void Run();
    void Serve(int fd, std::string& buffer);

    Handler _handler;
    int _listen = -1;
    int _wake[2] = {-1, -1};
    int _port = 0;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _arrived;
    std::vector<TestHttpRequest> _requests;
    std::vector<int> _held;
};

}  // namespace Tests
