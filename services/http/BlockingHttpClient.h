#pragma once
// A small blocking HTTP/1.1 client over one keep-alive loopback connection, for tests and load
// drivers that talk to a service through its real socket, including requests no well-behaved
// client sends.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Services::Http {

struct HttpReply {
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string Header(std::string_view name) const;
};

class BlockingHttpClient {
  public:
    explicit BlockingHttpClient(uint16_t port) : _port(port) {}
    ~BlockingHttpClient() { Close(); }
    BlockingHttpClient(const BlockingHttpClient&) = delete;
    BlockingHttpClient& operator=(const BlockingHttpClient&) = delete;

    // POSTs a form body; reconnects when the server closed the connection. Nothing when no
    // answer came.
    std::optional<HttpReply> Post(
        std::string_view path, std::string_view body,
        const std::vector<std::pair<std::string, std::string>>& headers = {});
    // Sends bytes as they are and reads one answer.
    std::optional<HttpReply> SendRaw(std::string_view bytes);
    bool Connect();
    // Writes bytes without reading anything.
    bool Write(std::string_view bytes);
    // Reads one answer.
    std::optional<HttpReply> Read();
    // True when the server has closed the connection (waits at most timeoutMs for it).
    bool PeerClosed(int timeoutMs);
    void Close();

  private:
    uint16_t _port;
    int _fd = -1;
    std::string _pending;
};

}  // namespace Services::Http
