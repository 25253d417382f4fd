#pragma once
// A small blocking HTTP/1.1 client over one keep-alive loopback connection, for tests that
// drive a service through its real socket, including requests no well-behaved client sends.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Services::Http::Testing {

struct TestReply {
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string Header(std::string_view name) const;
};

class TestHttpClient {
  public:
    explicit TestHttpClient(uint16_t port) : _port(port) {}
    ~TestHttpClient() { Close(); }
    TestHttpClient(const TestHttpClient&) = delete;
    TestHttpClient& operator=(const TestHttpClient&) = delete;

    // POSTs a form body; reconnects when the server closed the connection. Nothing when no
    // answer came.
    std::optional<TestReply> Post(
        std::string_view path, std::string_view body,
        const std::vector<std::pair<std::string, std::string>>& headers = {});
    // Sends bytes as they are and reads one answer.
    std::optional<TestReply> SendRaw(std::string_view bytes);
    bool Connect();
    // Writes bytes without reading anything.
    bool Write(std::string_view bytes);
    // Reads one answer.
    std::optional<TestReply> Read();
    // True when the server has closed the connection (waits at most timeoutMs for it).
    bool PeerClosed(int timeoutMs);
    void Close();

  private:
    uint16_t _port;
    int _fd = -1;
    std::string _pending;
};

}  // namespace Services::Http::Testing
