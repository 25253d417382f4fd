#include "tests/support/http/TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "engine/platform/http/WwwForm.h"

namespace Tests {

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 401:
            return "Unauthorized";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

void WriteAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

void Answer(int fd, const TestHttpReply& reply) {
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) +
                      "\r\nContent-Type: " + reply.contentType +
                      "\r\nContent-Length: " + std::to_string(reply.body.size()) +
                      "\r\nConnection: close\r\n\r\n" + reply.body;
    WriteAll(fd, out);
    ::close(fd);
}

}  // namespace

std::string TestHttpRequest::Field(const std::string& key) const {
    for (const auto& [k, v] : form)
        if (k == key) return v;
    return {};
}

bool TestHttpRequest::HasField(const std::string& key) const {
    for (const auto& [k, v] : form)
        if (k == key) return true;
    return false;
}

TestHttpServer::TestHttpServer(Handler handler) : _handler(std::move(handler)) {
    _listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(_listen, 64) != 0)
        throw std::runtime_error("test HTTP server: cannot listen on loopback");
    socklen_t len = sizeof addr;
    ::getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    _port = ntohs(addr.sin_port);
    if (::pipe(_wake) != 0) throw std::runtime_error("test HTTP server: no pipe");
    _thread = std::thread([this] { Run(); });
}

TestHttpServer::~TestHttpServer() {
    char c = 'q';
    (void)!::write(_wake[1], &c, 1);
    _thread.join();
    for (int fd : _held)
        ::close(fd);
    ::close(_listen);
    ::close(_wake[0]);
    ::close(_wake[1]);
}

std::string TestHttpServer::url() const {
    return "http://127.0.0.1:" + std::to_string(_port);
}

std::vector<TestHttpRequest> TestHttpServer::requests() {
    std::lock_guard lock(_mutex);
    return _requests;
}

bool TestHttpServer::WaitForRequests(size_t count, double seconds) {
    std::unique_lock lock(_mutex);
    return _arrived.wait_for(lock, std::chrono::duration<double>(seconds),
                             [&] { return _requests.size() >= count; });
}

size_t TestHttpServer::HeldCount() {
    std::lock_guard lock(_mutex);
    return _held.size();
}

void TestHttpServer::ReleaseHeld(size_t index, const TestHttpReply& reply) {
    int fd;
    {
        std::lock_guard lock(_mutex);
        if (index >= _held.size()) throw std::out_of_range("no such held request");
        fd = _held[index];
        _held.erase(_held.begin() + static_cast<long>(index));
    }
    Answer(fd, reply);
}

void TestHttpServer::Run() {
    std::map<int, std::string> open;
    for (;;) {
        std::vector<pollfd> fds{{_listen, POLLIN, 0}, {_wake[0], POLLIN, 0}};
        for (const auto& [fd, buffer] : open)
            fds.push_back({fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) continue;
        if (fds[1].revents) return;
        if (fds[0].revents & POLLIN) {
            int fd = ::accept(_listen, nullptr, nullptr);
            if (fd >= 0) open[fd];
        }
        for (size_t i = 2; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            int fd = fds[i].fd;
            char chunk[4096];
            ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) {
                ::close(fd);
                open.erase(fd);
                continue;
            }
            std::string& buffer = open[fd];
            buffer.append(chunk, static_cast<size_t>(n));
            size_t headerEnd = buffer.find("\r\n\r\n");
            if (headerEnd == std::string::npos) continue;
            size_t length = 0;
            std::string head = Lower(buffer.substr(0, headerEnd));
            size_t at = head.find("content-length:");
            if (at != std::string::npos) length = std::stoul(head.substr(at + 15));
            if (buffer.size() < headerEnd + 4 + length) continue;
            std::string request = std::move(buffer);
            open.erase(fd);
            Serve(fd, request);
        }
    }
}

void TestHttpServer::Serve(int fd, std::string& raw) {
    TestHttpRequest request;
    size_t headerEnd = raw.find("\r\n\r\n");
    std::string head = raw.substr(0, headerEnd);
    request.body = raw.substr(headerEnd + 4);
    size_t lineEnd = head.find("\r\n");
    std::string first = head.substr(0, lineEnd);
    size_t sp1 = first.find(' ');
    size_t sp2 = first.find(' ', sp1 + 1);
    request.method = first.substr(0, sp1);
    request.path = first.substr(sp1 + 1, sp2 - sp1 - 1);
    size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        size_t end = head.find("\r\n", pos);
        if (end == std::string::npos) end = head.size();
        std::string line = head.substr(pos, end - pos);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            request.headers[Lower(line.substr(0, colon))] = value;
        }
        pos = end + 2;
    }
    if (request.headers["content-type"].rfind("application/x-www-form-urlencoded", 0) == 0) {
        size_t p = 0;
        while (p <= request.body.size() && !request.body.empty()) {
            size_t amp = request.body.find('&', p);
            if (amp == std::string::npos) amp = request.body.size();
            std::string pair = request.body.substr(p, amp - p);
            size_t eq = pair.find('=');
            request.form.emplace_back(Engine::WwwForm::UrlDecode(pair.substr(0, eq)),
                                      eq == std::string::npos
                                          ? std::string()
                                          : Engine::WwwForm::UrlDecode(pair.substr(eq + 1)));
            p = amp + 1;
        }
    }
    TestHttpReply reply = _handler(request);
    {
        std::lock_guard lock(_mutex);
        _requests.push_back(request);
        if (reply.hold) _held.push_back(fd);
    }
    _arrived.notify_all();
    if (!reply.hold) Answer(fd, reply);
}

}  // namespace Tests
