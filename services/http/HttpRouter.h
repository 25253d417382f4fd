#pragma once
// Routes a request to its handler by method and exact path. Unknown paths, other methods and
// handlers that throw are answered through one error responder, so every refusal of a service
// has the same shape.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "services/http/HttpMessage.h"

namespace Services::Http {

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;
using HttpErrorResponder =
    std::function<HttpResponse(int httpStatus, std::string_view description)>;

class HttpRouter {
  public:
    HttpRouter();

    void Add(std::string method, std::string path, HttpHandler handler);
    void SetErrorResponder(HttpErrorResponder responder) { _errorResponder = std::move(responder); }

    HttpResponse Dispatch(const HttpRequest& request) const;
    HttpResponse Error(int httpStatus, std::string_view description) const;
    bool HasPath(std::string_view path) const;

    // {"status": S, "description": D, "message": ""} with the HTTP status S.
    static HttpResponse JsonError(int httpStatus, std::string_view description);

  private:
    struct Route {
        std::string method;
        HttpHandler handler;
    };
    std::unordered_map<std::string, std::vector<Route>> _routes;
    HttpErrorResponder _errorResponder;
};

}  // namespace Services::Http
