/*
 * Keeps a list of routes for each path, so that an unknown path can be told from a known path
 * asked with another method. Nothing is locked here, so routes and the error responder must be set
 * before several threads call Dispatch.
 */
#include "services/http/HttpRouter.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace Services::Http {

HttpRouter::HttpRouter() : _errorResponder(&HttpRouter::JsonError) {}

void HttpRouter::Add(std::string method, std::string path, HttpHandler handler) {
    _routes[std::move(path)].push_back(Route{std::move(method), std::move(handler)});
}

bool HttpRouter::HasPath(std::string_view path) const {
    return _routes.find(std::string(path)) != _routes.end();
}

HttpResponse HttpRouter::JsonError(int httpStatus, std::string_view description) {
    nlohmann::json body = {
        {"status", httpStatus}, {"description", std::string(description)}, {"message", ""}};
    // Replaces invalid UTF-8 in the description; the default handling would throw while an error
    // is being answered.
    return HttpResponse::Json(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                              httpStatus);
}

HttpResponse HttpRouter::Error(int httpStatus, std::string_view description) const {
    return _errorResponder(httpStatus, description);
}

HttpResponse HttpRouter::Dispatch(const HttpRequest& request) const {
    auto found = _routes.find(request.path);
    if (found == _routes.end()) return Error(404, "unknown path");
    // Routes are tried in the order they were added, so the first one with the method wins.
    for (const Route& route : found->second) {
        if (route.method != request.method) continue;
        try {
            return route.handler(request);
        } catch (const std::exception& e) {
            // The exception text goes to the log, while the client sees just a general message.
            Engine::Log::Error(std::string("handler for ") + request.path + " failed: " + e.what());
            return Error(500, "internal error");
        } catch (...) {
            Engine::Log::Error("handler for " + request.path + " failed");
            return Error(500, "internal error");
        }
    }
    // Reached when no method matched; routes for GET and POST give "GET, POST".
    std::string allowed;
    for (const Route& route : found->second)
        allowed += (allowed.empty() ? "" : ", ") + route.method;
    HttpResponse response = Error(405, "method not allowed; use " + allowed);
    response.headers.emplace_back("Allow", allowed);
    return response;
}

}  // namespace Services::Http
