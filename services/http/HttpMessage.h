#pragma once
// The request and answer a route handler sees: plain values, no networking types, so handlers
// and their tests never touch the transport.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Services::Http {

struct HttpRequest {
    std::string method;
    std::string path;   // the target without its query
    std::string query;  // after "?", not decoded
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string remoteAddress;

    // First header of that name, compared without regard to case; empty when absent.
    std::string_view Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;

    static HttpResponse Json(std::string body, int status = 200) {
        HttpResponse response;
        response.status = status;
        response.body = std::move(body);
        return response;
    }
};

}  // namespace Services::Http
