/*
 * Serves HTTP/1.1 on a pool of threads that all run one io_context. Accept wraps each new socket
 * in a Session with its own strand, and the session loops through Read, OnRead, Respond and back
 * to Read until the connection is to end. The strand lets a session use its own fields without
 * locks; what sessions and server have in common lives in Shared, behind atomics or a mutex.
 * Pending handlers keep a session alive through shared pointers. Stop asks the sessions to finish,
 * waits for the threads and limits that wait by a deadline.
 */
#include "services/http/HttpServer.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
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
    // Raw pointers, so the set does not keep sessions alive; each one adds itself in Begin and
    // removes itself in its destructor.
    std::unordered_set<Session*> sessions;
};

class Session : public std::enable_shared_from_this<Session> {
  public:
    Session(tcp::socket socket, std::shared_ptr<Shared> shared)
        : _stream(std::move(socket)), _shared(std::move(shared)) {
        // A peer that is already gone makes this fail, which leaves the remote address empty
        // instead of throwing.
        beast::error_code ec;
        auto remote = _stream.socket().remote_endpoint(ec);
        if (!ec) _remote = remote.address().to_string();
        // Answers are written whole; waiting for more bytes to fill a segment only adds delay.
        _stream.socket().set_option(tcp::no_delay(true), ec);
    }

    // Takes the sessions lock, so the last reference to a session must not be dropped while that
    // lock is held.
    ~Session() {
        std::lock_guard lock(_shared->sessionsMutex);
        _shared->sessions.erase(this);
    }

    // Separate from the constructor because shared_from_this works only once a shared_ptr owns the
    // object.
    void Begin() {
        {
            std::lock_guard lock(_shared->sessionsMutex);
            _shared->sessions.insert(this);
        }
        net::dispatch(_stream.get_executor(), [self = shared_from_this()] { self->Read(); });
    }

    // Called from Stop on any thread: an idle connection closes now, a busy one after its answer.
    void Shutdown() {
        // Posting moves the check onto the strand of this session, where _busy can be read without
        // a lock. A busy session is left alone: after its answer it closes, either at once or when
        // Read sees the stopping flag.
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
        // A parser handles one message, so each request gets a new one; _buffer is kept, as it may
        // already hold the start of the next request.
        _parser.emplace();
        _parser->header_limit(static_cast<std::uint32_t>(_shared->options.maxHeaderBytes));
        _parser->body_limit(_shared->options.maxBodyBytes);
        // The timer runs over the whole read, including the idle wait for a request, so a quiet
        // keep-alive connection also ends here.
        _stream.expires_after(_shared->options.requestTimeout);
        http::async_read(
            _stream, _buffer, *_parser,
            [self = shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        // In these cases the peer has left, was too slow or the socket was closed, so the session
        // ends without an answer.
        if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
            ec == net::error::operation_aborted || ec == net::error::connection_reset ||
            ec == net::error::eof || ec == net::error::bad_descriptor) {
            Close();
            return;
        }
        // Taken after the request has arrived, so the logged time covers handling and sending but
        // not receiving.
        auto started = std::chrono::steady_clock::now();
        if (ec) {
            // Parse errors other than the two size limits are answered with 400.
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
        // "/a?x=1" gives the path "/a" and the query "x=1"; without "?" the path is the whole
        // target.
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
        // The handler runs right here on a pool thread, which serves nothing else until it
        // returns.
        HttpResponse response = _shared->router->Dispatch(request);
        Respond(std::move(response), request.method, request.path, keepAlive, started);
    }

    void Respond(HttpResponse response, std::string_view method, std::string_view path,
                 bool keepAlive, std::chrono::steady_clock::time_point started) {
        _busy = true;
        // Must be settled before WriteHead, which announces the close from this field.
        _keepAlive = keepAlive && !_shared->stopping;
        WriteHead(response);
        // Moved after WriteHead, which needs the body size. The write below returns at once, so
        // head and body have to live in members until it completes.
        _body = std::move(response.body);
        _shared->served.fetch_add(1, std::memory_order_relaxed);
        if (_shared->options.logRequests) {
            // Copied because the views may point into the request of OnRead, which is gone when
            // the write completes.
            _logMethod.assign(method);
            _logPath.assign(path);
            _logStatus = response.status;
            _logStarted = started;
        }
        _stream.expires_after(_shared->options.requestTimeout);
        // Head and body leave in one gathered write: one system call, one segment when small.
        std::array<net::const_buffer, 2> buffers{net::buffer(_head), net::buffer(_body)};
        net::async_write(_stream, buffers,
                         [self = shared_from_this()](beast::error_code ec, size_t) {
                             // Cleared before Read, so that a Shutdown arriving during the next
                             // wait closes the connection.
                             self->_busy = false;
                             if (self->_shared->options.logRequests) self->LogRequest();
                             if (ec || !self->_keepAlive) {
                                 self->Close();
                                 return;
                             }
                             self->Read();
                         });
    }

    // The status line and headers, written into a buffer the connection keeps between answers.
    void WriteHead(const HttpResponse& response) {
        auto status = static_cast<unsigned>(response.status);
        _head.clear();
        _head += "HTTP/1.1 ";
        AppendNumber(status);
        _head += ' ';
        auto reason = http::obsolete_reason(static_cast<http::status>(status));
        _head.append(reason.data(), reason.size());
        _head += "\r\nServer: ";
        _head += _shared->options.serviceName;
        _head += "\r\nContent-Type: ";
        _head += response.contentType;
        _head += "\r\nContent-Length: ";
        AppendNumber(response.body.size());
        for (const auto& [name, value] : response.headers) {
            // A header line never carries a line break, whatever a handler put into it.
            if (name.find_first_of("\r\n:") != std::string::npos ||
                value.find_first_of("\r\n") != std::string::npos)
                continue;
            _head += "\r\n";
            _head += name;
            _head += ": ";
            _head += value;
        }
        // HTTP/1.1 connections stay open by default, so only the closing case is announced.
        if (!_keepAlive) _head += "\r\nConnection: close";
        _head += "\r\n\r\n";
    }

    void AppendNumber(size_t value) {
        // The largest 64-bit value has 20 digits, so 24 characters are enough and to_chars cannot
        // fail.
        char digits[24];
        auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        _head.append(digits, end);
    }

    void LogRequest() {
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                              _logStarted)
                        .count();
        // The time is cut to three decimals: 1.23456 ms becomes 1234 and then 1.234.
        nlohmann::json line = {
            {"service", _shared->options.serviceName},
            {"method", _logMethod},
            {"path", _logPath},
            {"status", _logStatus},
            {"ms", static_cast<double>(static_cast<int64_t>(ms * 1000)) / 1000.0}};
        // A request path can hold bytes that are not UTF-8; they are replaced, as dump would
        // otherwise throw inside the write handler.
        Engine::Log::Info(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }

    // Errors are ignored, since the socket may already be closed. The callers start no new
    // operation afterwards, so the last reference goes and the destructor unregisters the session.
    void Close() {
        beast::error_code ec;
        _stream.socket().shutdown(tcp::socket::shutdown_send, ec);
        _stream.socket().close(ec);
    }

    beast::tcp_stream _stream;
    std::shared_ptr<Shared> _shared;
    beast::flat_buffer _buffer;
    std::optional<http::request_parser<http::string_body>> _parser;
    std::string _head;
    std::string _body;
    bool _keepAlive = true;
    std::string _logMethod;
    std::string _logPath;
    int _logStatus = 0;
    std::chrono::steady_clock::time_point _logStarted;
    std::string _remote;
    // True from a complete or refused request until its answer has been written.
    bool _busy = false;
};

}  // namespace

struct HttpServer::Impl {
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    // Declared before the acceptor, which is built on it and has to be destroyed first.
    net::io_context io;
    tcp::acceptor acceptor{io};
    // Keeps io.run from returning while nothing is pending; Stop releases it.
    std::optional<net::executor_work_guard<net::io_context::executor_type>> work;
    std::vector<std::thread> threads;
    uint16_t port = 0;
    bool running = false;

    void Accept() {
        // Each accepted socket gets a new strand, so handlers of one session never overlap while
        // different sessions run in parallel.
        acceptor.async_accept(
            net::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
                // Not accepting again here is what ends the loop when the server stops; other
                // errors fall through to the next accept.
                if (ec == net::error::operation_aborted || !acceptor.is_open()) return;
                if (!ec) {
                    size_t open;
                    {
                        std::lock_guard lock(shared->sessionsMutex);
                        open = shared->sessions.size();
                    }
                    // With a limit of 2 and two sessions open, the third socket is closed without
                    // an answer. One accept is pending at a time and Begin registers at once, so
                    // the count is current.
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
    // Every step runs only if the one before succeeded, so ec keeps the first failure for the
    // message.
    if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on " + options.bindAddress + ":" + std::to_string(options.port) +
                ": " + ec.message();
        acceptor.close(ec);
        return false;
    }
    // Asked from the socket because a configured port of 0 lets the system choose one.
    _impl->port = acceptor.local_endpoint().port();
    _impl->work.emplace(_impl->io.get_executor());
    // The guard and the first accept are in place before a thread starts, so run has work from the
    // beginning.
    _impl->Accept();
    int count = ThreadsFor(options.threads);
    for (int i = 0; i < count; ++i)
        _impl->threads.emplace_back([this] { _impl->io.run(); });
    _impl->running = true;
    return true;
}

// A second call, or one after a failed Start, returns at once. It joins the pool, so it must not
// be called from a handler.
void HttpServer::Stop() {
    if (!_impl->running) return;
    _impl->running = false;
    auto shared = _impl->shared;
    // Set before the sessions are collected, so one that finishes an answer meanwhile sees it and
    // does not read again.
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
    // These references would keep finished sessions alive and counted while the threads are
    // joined.
    open.clear();
    // From here run returns in each thread as soon as no handler is pending.
    _impl->work.reset();
    // Sessions finish their answer and close; the threads end when no work is left. Whatever
    // is still busy after the drain time is cut off.
    auto deadline = std::chrono::steady_clock::now() + shared->options.drainTimeout;
    // Looks every 5 ms whether the io_context has ended by itself, and stops it at the deadline.
    std::thread watchdog([this, deadline, shared] {
        while (std::chrono::steady_clock::now() < deadline) {
            if (_impl->io.stopped()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        _impl->io.stop();
    });
    // Stopping the io_context does not interrupt a running handler, so the join still waits for
    // it.
    for (auto& thread : _impl->threads)
        thread.join();
    _impl->threads.clear();
    // Makes stopped() true in any case, so the watchdog leaves after its current sleep.
    _impl->io.stop();
    watchdog.join();
}

int HttpServer::UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Counts the cores this process may run on: pinned to 2 of 8, it gets 2.
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int count = CPU_COUNT(&set);
        if (count > 0) return count;
    }
    // hardware_concurrency may return 0 when the number is unknown, hence the minimum of one.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int HttpServer::ThreadsFor(int threads) {
    return threads > 0 ? threads : UsableCores();
}

// Stays 0 until Start has succeeded.
uint16_t HttpServer::port() const {
    return _impl->port;
}

const std::string& HttpServer::bindAddress() const {
    return _impl->shared->options.bindAddress;
}

// Counts answers as their sending begins, including refusals of malformed requests.
uint64_t HttpServer::requestsServed() const {
    return _impl->shared->served.load();
}

size_t HttpServer::openConnections() const {
    std::lock_guard lock(_impl->shared->sessionsMutex);
    return _impl->shared->sessions.size();
}

}  // namespace Services::Http
