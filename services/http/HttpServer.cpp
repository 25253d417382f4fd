#include "services/http/HttpServer.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace Services::Http {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

class Session;

// What the sessions share with the server; outlives every session through shared_ptr.
struct Shared {
    HttpServerOptions options;
    std::shared_ptr<const HttpRouter> router;
    std::atomic<bool> stopping{false};
    std::atomic<uint64_t> served{0};
    std::mutex sessionsMutex;
    std::unordered_set<Session*> sessions;
};

class Session : public std::enable_shared_from_this<Session> {
  public:
    Session(tcp::socket socket, std::shared_ptr<Shared> shared)
        : _stream(std::move(socket)), _shared(std::move(shared)) {
        beast::error_code ec;
        auto remote = _stream.socket().remote_endpoint(ec);
        if (!ec) _remote = remote.address().to_string();
    }

    ~Session() {
        std::lock_guard lock(_shared->sessionsMutex);
        _shared->sessions.erase(this);
    }

    void Begin() {
        {
            std::lock_guard lock(_shared->sessionsMutex);
            _shared->sessions.insert(this);
        }
        net::dispatch(_stream.get_executor(), [self = shared_from_this()] { self->Read(); });
    }

    // Called from Stop on any thread: an idle connection closes now, a busy one after its answer.
    void Shutdown() {
        net::post(_stream.get_executor(), [self = shared_from_this()] {
            if (!self->_busy) {
                beast::error_code ec;
                self->_stream.socket().shutdown(tcp::socket::shutdown_both, ec);
                self->_stream.socket().close(ec);
            }
        });
    }

  private:
    void Read() {
        if (_shared->stopping) {
            Close();
            return;
        }
        _parser.emplace();
        _parser->header_limit(static_cast<std::uint32_t>(_shared->options.maxHeaderBytes));
        _parser->body_limit(_shared->options.maxBodyBytes);
        _stream.expires_after(_shared->options.requestTimeout);
        http::async_read(
            _stream, _buffer, *_parser,
            [self = shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
            ec == net::error::operation_aborted || ec == net::error::connection_reset ||
            ec == net::error::eof || ec == net::error::bad_descriptor) {
            Close();
            return;
        }
        auto started = std::chrono::steady_clock::now();
        if (ec) {
            int status = 400;
            std::string description = "malformed request";
            if (ec == http::error::body_limit) {
                status = 413;
                description = "request body too large (at most " +
                              std::to_string(_shared->options.maxBodyBytes) + " bytes)";
            } else if (ec == http::error::header_limit) {
                status = 431;
                description = "request header too large";
            }
            // The rest of a refused request is not read, so the connection cannot be reused.
            Respond(_shared->router->Error(status, description), "-", "-", false, started);
            return;
        }
        _busy = true;
        auto& message = _parser->get();
        HttpRequest request;
        request.method = std::string(message.method_string());
        auto rawTarget = message.target();
        std::string_view target(rawTarget.data(), rawTarget.size());
        size_t question = target.find('?');
        request.path = std::string(target.substr(0, question));
        if (question != std::string_view::npos)
            request.query = std::string(target.substr(question + 1));
        for (const auto& field : message)
            request.headers.emplace_back(std::string(field.name_string()),
                                         std::string(field.value()));
        request.body = std::move(message.body());
        request.remoteAddress = _remote;
        bool keepAlive = message.keep_alive();
        HttpResponse response = _shared->router->Dispatch(request);
        Respond(std::move(response), request.method, request.path, keepAlive, started);
    }

    void Respond(HttpResponse response, const std::string& method, const std::string& path,
                 bool keepAlive, std::chrono::steady_clock::time_point started) {
        _busy = true;
        auto& out = _response;
        out = {};
        out.version(11);
        out.result(static_cast<unsigned>(response.status));
        out.set(http::field::content_type, response.contentType);
        out.set(http::field::server, _shared->options.serviceName);
        for (auto& [name, value] : response.headers)
            out.set(name, value);
        out.body() = std::move(response.body);
        out.keep_alive(keepAlive && !_shared->stopping);
        out.prepare_payload();
        int status = response.status;
        _shared->served.fetch_add(1, std::memory_order_relaxed);
        _stream.expires_after(_shared->options.requestTimeout);
        http::async_write(_stream, out,
                          [self = shared_from_this(), method, path, status, started](
                              beast::error_code ec, size_t) {
                              self->_busy = false;
                              if (self->_shared->options.logRequests)
                                  self->LogRequest(method, path, status, started);
                              if (ec || !self->_response.keep_alive()) {
                                  self->Close();
                                  return;
                              }
                              self->Read();
                          });
    }

    void LogRequest(const std::string& method, const std::string& path, int status,
                    std::chrono::steady_clock::time_point started) {
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count();
        nlohmann::json line = {
            {"service", _shared->options.serviceName},
            {"method", method},
            {"path", path},
            {"status", status},
            {"ms", static_cast<double>(static_cast<int64_t>(ms * 1000)) / 1000.0}};
        Engine::Log::Info(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }

    void Close() {
        beast::error_code ec;
        _stream.socket().shutdown(tcp::socket::shutdown_send, ec);
        _stream.socket().close(ec);
    }

    beast::tcp_stream _stream;
    std::shared_ptr<Shared> _shared;
    beast::flat_buffer _buffer;
    std::optional<http::request_parser<http::string_body>> _parser;
    http::response<http::string_body> _response;
    std::string _remote;
    bool _busy = false;
};

}  // namespace

struct HttpServer::Impl {
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    net::io_context io;
    tcp::acceptor acceptor{io};
    std::optional<net::executor_work_guard<net::io_context::executor_type>> work;
    std::vector<std::thread> threads;
    uint16_t port = 0;
    bool running = false;

    void Accept() {
        acceptor.async_accept(
            net::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
                if (ec == net::error::operation_aborted || !acceptor.is_open()) return;
                if (!ec) {
                    size_t open;
                    {
                        std::lock_guard lock(shared->sessionsMutex);
                        open = shared->sessions.size();
                    }
                    if (open >= shared->options.maxConnections || shared->stopping) {
                        beast::error_code ignored;
                        socket.close(ignored);
                    } else {
                        std::make_shared<Session>(std::move(socket), shared)->Begin();
                    }
                }
                Accept();
            });
    }
};

HttpServer::HttpServer(HttpServerOptions options, std::shared_ptr<const HttpRouter> router)
    : _impl(std::make_unique<Impl>()) {
    _impl->shared->options = std::move(options);
    _impl->shared->router = std::move(router);
}

HttpServer::~HttpServer() {
    Stop();
}

bool HttpServer::Start(std::string& error) {
    auto& options = _impl->shared->options;
    beast::error_code ec;
    auto address = net::ip::make_address(options.bindAddress, ec);
    if (ec) {
        error = "bad bind address '" + options.bindAddress + "'";
        return false;
    }
    tcp::endpoint endpoint(address, options.port);
    auto& acceptor = _impl->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on " + options.bindAddress + ":" + std::to_string(options.port) +
                ": " + ec.message();
        acceptor.close(ec);
        return false;
    }
    _impl->port = acceptor.local_endpoint().port();
    _impl->work.emplace(_impl->io.get_executor());
    _impl->Accept();
    int count = options.threads < 1 ? 1 : options.threads;
    for (int i = 0; i < count; ++i)
        _impl->threads.emplace_back([this] { _impl->io.run(); });
    _impl->running = true;
    return true;
}

void HttpServer::Stop() {
    if (!_impl->running) return;
    _impl->running = false;
    auto shared = _impl->shared;
    shared->stopping = true;
    net::post(_impl->io, [this] {
        beast::error_code ec;
        _impl->acceptor.close(ec);
    });
    std::vector<std::shared_ptr<Session>> open;
    {
        std::lock_guard lock(shared->sessionsMutex);
        // A session whose destructor waits on the lock has no owner left to lock.
        for (Session* session : shared->sessions)
            if (auto alive = session->weak_from_this().lock()) open.push_back(std::move(alive));
    }
    // Outside the lock: dropping the last reference runs the destructor, which takes it.
    for (auto& session : open)
        session->Shutdown();
    open.clear();
    _impl->work.reset();
    // Sessions finish their answer and close; the threads end when no work is left. Whatever
    // is still busy after the drain time is cut off.
    auto deadline = std::chrono::steady_clock::now() + shared->options.drainTimeout;
    std::thread watchdog([this, deadline, shared] {
        while (std::chrono::steady_clock::now() < deadline) {
            if (_impl->io.stopped()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        _impl->io.stop();
    });
    for (auto& thread : _impl->threads)
        thread.join();
    _impl->threads.clear();
    _impl->io.stop();
    watchdog.join();
}

uint16_t HttpServer::port() const {
    return _impl->port;
}

const std::string& HttpServer::bindAddress() const {
    return _impl->shared->options.bindAddress;
}

uint64_t HttpServer::requestsServed() const {
    return _impl->shared->served.load();
}

size_t HttpServer::openConnections() const {
    std::lock_guard lock(_impl->shared->sessionsMutex);
    return _impl->shared->sessions.size();
}

}  // namespace Services::Http
