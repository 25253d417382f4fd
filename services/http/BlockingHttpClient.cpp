/*
 * Keeps one socket and a buffer of received bytes, _pending, that together carry a sequence of
 * requests and answers. Post builds a request and hands it to SendRaw, which is Write followed by
 * Read; Write connects on demand, while Read needs an open connection. Read takes one answer out
 * of the buffer, and Close drops socket and buffer together, so bytes of an old connection cannot
 * be taken for an answer on a new one.
 */
#include "services/http/BlockingHttpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace Services::Http {

std::string HttpReply::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (key.size() == name.size() && strncasecmp(key.data(), name.data(), key.size()) == 0)
            return value;
    return {};
}

bool BlockingHttpClient::Connect() {
    Close();
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (_fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(_port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        Close();
        return false;
    }
    int one = 1;
    ::setsockopt(_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A recv that waits ten seconds without data fails, so Read gives up on a silent server
    // instead of hanging.
    timeval timeout{10, 0};
    ::setsockopt(_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    return true;
}

void BlockingHttpClient::Close() {
    if (_fd >= 0) ::close(_fd);
    // The -1 makes a second Close do nothing and tells Write and Post to connect again.
    _fd = -1;
    _pending.clear();
}

bool BlockingHttpClient::Write(std::string_view bytes) {
    if (_fd < 0 && !Connect()) return false;
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE. One send
        // may take just part of the bytes, so the loop goes on with the rest.
        ssize_t sent = ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

std::optional<HttpReply> BlockingHttpClient::Read() {
    if (_fd < 0) return std::nullopt;
    auto fill = [this]() {
        char chunk[16384];
        ssize_t got = ::recv(_fd, chunk, sizeof chunk, 0);
        if (got <= 0) return false;
        _pending.append(chunk, static_cast<size_t>(got));
        return true;
    };
    size_t headerEnd;
    // The blank line after the headers may arrive split over two chunks, so the whole buffer is
    // searched again after each fill.
    while ((headerEnd = _pending.find("\r\n\r\n")) == std::string::npos)
        if (!fill()) return std::nullopt;
    HttpReply reply;
    std::string head = _pending.substr(0, headerEnd);
    size_t lineEnd = head.find("\r\n");
    std::string statusLine = head.substr(0, lineEnd);
    size_t space = statusLine.find(' ');
    if (space == std::string::npos) return std::nullopt;
    // In "HTTP/1.1 200 OK" the first space is at 8; atoi reads 200 and stops at the next space.
    reply.status = std::atoi(statusLine.c_str() + space + 1);
    size_t contentLength = 0;
    size_t at = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (at < head.size()) {
        size_t next = head.find("\r\n", at);
        // The last header line has no line break of its own, because head was cut just before it.
        if (next == std::string::npos) next = head.size();
        std::string line = head.substr(at, next - at);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            std::string value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ')
                value.erase(value.begin());
            if (strcasecmp(name.c_str(), "Content-Length") == 0)
                contentLength = std::strtoul(value.c_str(), nullptr, 10);
            reply.headers.emplace_back(std::move(name), std::move(value));
        }
        at = next + 2;
    }
    size_t bodyStart = headerEnd + 4;
    // The body length comes from Content-Length alone; without it the body is empty. With
    // headerEnd at 40 and a length of 5, the body starts at 44 and 49 bytes are needed.
    while (_pending.size() < bodyStart + contentLength)
        if (!fill()) return std::nullopt;
    reply.body = _pending.substr(bodyStart, contentLength);
    // Bytes beyond this answer stay in the buffer for the next Read.
    _pending.erase(0, bodyStart + contentLength);
    // Closing comes after the body was copied out, since Close clears the buffer.
    if (strcasecmp(reply.Header("Connection").c_str(), "close") == 0) Close();
    return reply;
}

std::optional<HttpReply> BlockingHttpClient::SendRaw(std::string_view bytes) {
    if (!Write(bytes)) return std::nullopt;
    return Read();
}

std::optional<HttpReply> BlockingHttpClient::Post(
    std::string_view path, std::string_view body,
    const std::vector<std::pair<std::string, std::string>>& headers) {
    std::string request = "POST " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                          "Content-Type: application/x-www-form-urlencoded\r\n" +
                          "Content-Length: " + std::to_string(body.size()) + "\r\n";
    for (const auto& [name, value] : headers)
        request += name + ": " + value + "\r\n";
    request += "\r\n";
    request += body;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (_fd < 0 && !Connect()) return std::nullopt;
        if (auto reply = SendRaw(request)) return reply;
        // The server may have closed an idle keep-alive connection; one fresh try.
        Close();
    }
    return std::nullopt;
}

bool BlockingHttpClient::PeerClosed(int timeoutMs) {
    if (_fd < 0) return true;
    pollfd entry{_fd, POLLIN, 0};
    // A timeout or a failed poll counts as still open.
    if (::poll(&entry, 1, timeoutMs) <= 0) return false;
    char byte;
    // Peeking leaves an arrived byte in the socket for Read; a result of 0 means the peer has
    // finished sending.
    ssize_t got = ::recv(_fd, &byte, 1, MSG_PEEK);
    return got <= 0;
}

}  // namespace Services::Http
