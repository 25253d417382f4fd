#pragma once
// An HTTP/1.1 server over Boost.Beast: keep-alive connections served by a few threads, a time
// limit on every request (slow senders are cut off), limits on header and body size, one
// structured log line per request (method, path, status, duration; never the query, headers
// or body, which may carry tokens), and a graceful stop that lets requests in flight finish.
// Handlers run on the server's threads and must be safe to call concurrently.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "services/http/HttpRouter.h"

namespace Services::Http {

struct HttpServerOptions {
    std::string bindAddress = "127.0.0.1";
    uint16_t port = 0;  // 0: any free port
    // 0: one per core this process may run on (its CPU affinity, not the machine's count).
    int threads = 0;
    size_t maxHeaderBytes = 8 * 1024;
    size_t maxBodyBytes = 64 * 1024;
    size_t maxConnections = 10'000;
    // A request must arrive whole within this time, and an idle keep-alive connection is
    // closed after it.
    std::chrono::milliseconds requestTimeout{10'000};
    // How long Stop waits for requests in flight before cutting them off.
    std::chrono::milliseconds drainTimeout{10'000};
    std::string serviceName = "http";
    bool logRequests = true;
};

class HttpServer {
  public:
    HttpServer(HttpServerOptions options, std::shared_ptr<const HttpRouter> router);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and starts serving; false and a reason when the address cannot be used.
    bool Start(std::string& error);
    // Stops accepting, finishes requests in flight, closes idle connections, joins the threads.
    void Stop();

    uint16_t port() const;
    const std::string& bindAddress() const;
    // Requests answered since the start.
    uint64_t requestsServed() const;
    size_t openConnections() const;

    // Cores this process may run on; at least 1.
    static int UsableCores();
    // `threads`, or UsableCores() for 0.
    static int ThreadsFor(int threads);

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Services::Http
