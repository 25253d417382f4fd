/*
 * Connects HTTP paths to the identity service and turns its Reply values into HTTP responses. The
 * account operations go through JsonOperation, which checks the API key and parses the body before
 * the service is called. The token endpoint repeats those steps itself because it also takes a
 * form, and the key set endpoint asks for no API key. Handlers capture the service or provider by
 * shared pointer, so these live as long as the handlers do.
 */
#include "services/identity/IdentityRoutes.h"

#include "services/http/FormData.h"

namespace Services::Identity {

using Http::HttpRequest;
using Http::HttpResponse;
using Json = nlohmann::json;

namespace {

// A query that does not parse gives an empty string. ApiKeyAccepted then refuses it unless no API
// key is configured.
std::string QueryValue(const HttpRequest& request, std::string_view name) {
    std::string error;
    auto query = Http::FormData::Parse(request.query, Http::FormLimits{}, error);
    return query ? query->Get(name) : std::string();
}

// A member of another type counts as missing: {"grant_type": 5} gives an empty string.
std::string TextMember(const Json& body, const char* key) {
    auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Compares only the start, so a parameter after the type, such as "; charset=UTF-8", still counts
// as a form.
bool IsForm(const HttpRequest& request) {
    return request.Header("Content-Type").starts_with("application/x-www-form-urlencoded");
}

// A JSON operation: the API key is checked, the body must be a JSON object (empty means {}).
using Operation = std::function<Reply(const Json& body, const HttpRequest& request)>;

Http::HttpHandler JsonOperation(std::shared_ptr<IdentityService> service, Operation operation) {
    return [service, operation](const HttpRequest& request) {
        // The key comes first, so a request with a wrong key is answered before its body is
        // parsed.
        if (!service->ApiKeyAccepted(QueryValue(request, "key")))
            return ToHttp(Reply::Error(400, Messages::InvalidApiKey));
        // The false argument makes parse return a discarded value instead of throwing, and the
        // next check turns that into a 400. Valid JSON that is not an object, such as [], is
        // refused there too, so operations can call find on the body freely.
        Json body =
            request.body.empty() ? Json::object() : Json::parse(request.body, nullptr, false);
        if (body.is_discarded() || !body.is_object())
            return ToHttp(Reply::Error(400, Messages::InvalidJson));
        return ToHttp(operation(body, request));
    };
}

// Picks the message for a refusal made by the transport. A status without its own case, 400
// included, is answered as INVALID_JSON_PAYLOAD.
std::string_view MessageFor(int status) {
    switch (status) {
        case 404:
            return Messages::NotFound;
        case 405:
            return Messages::MethodNotAllowed;
        case 413:
            return Messages::PayloadTooLarge;
        case 500:
            return Messages::Internal;
        default:
            return Messages::InvalidJson;
    }
}

}  // namespace

HttpResponse ToHttp(const Reply& reply) {
    HttpResponse response = HttpResponse::Json(reply.body.dump(), reply.status);
    // Replies can carry ID and refresh tokens, which no cache may keep.
    response.headers.emplace_back("Cache-Control", "no-store");
    // Zero is the default and means no header. RateLimited sets at least 1, so its 429 replies
    // carry one.
    if (reply.retryAfterSeconds > 0)
        response.headers.emplace_back("Retry-After", std::to_string(reply.retryAfterSeconds));
    return response;
}

void AddIdentityRoutes(Http::HttpRouter& router, std::shared_ptr<IdentityService> service) {
    // The transport's own text is dropped and a fixed message is chosen from the status, so
    // clients see the same shape as from the service.
    router.SetErrorResponder([](int status, std::string_view) {
        return ToHttp(Reply::Error(status, MessageFor(status)));
    });
    router.Add("POST", "/v1/accounts:signUp",
               JsonOperation(service, [service](const Json& body, const HttpRequest& request) {
                   // The remote address goes along because the service limits sign-ups by address;
                   // the sign-in route below does the same.
                   return service->SignUp(body, request.remoteAddress);
               }));
    router.Add("POST", "/v1/accounts:signInWithIdp",
               JsonOperation(service, [service](const Json& body, const HttpRequest& request) {
                   return service->SignInWithIdp(body, request.remoteAddress);
               }));
    router.Add("POST", "/v1/accounts:update",
               JsonOperation(service, [service](const Json& body, const HttpRequest&) {
                   return service->Update(body);
               }));
    router.Add("POST", "/v1/accounts:lookup",
               JsonOperation(service, [service](const Json& body, const HttpRequest&) {
                   return service->Lookup(body);
               }));
    router.Add("POST", "/v1/accounts:signOut",
               JsonOperation(service, [service](const Json& body, const HttpRequest&) {
                   return service->SignOut(body);
               }));
    // The token endpoint takes a form, as OAuth clients send it, or the same fields as JSON.
    router.Add("POST", "/v1/token", [service](const HttpRequest& request) {
        // Checked here because this handler is not wrapped in JsonOperation.
        if (!service->ApiKeyAccepted(QueryValue(request, "key")))
            return ToHttp(Reply::Error(400, Messages::InvalidApiKey));
        if (IsForm(request)) {
            std::string error;
            auto form = Http::FormData::Parse(request.body, Http::FormLimits{}, error);
            if (!form) return ToHttp(Reply::Error(400, Messages::InvalidJson));
            return ToHttp(service->Token(form->Get("grant_type"), form->Get("refresh_token")));
        }
        // An empty body is not taken as {} here: it fails to parse and is answered with 400.
        Json body = Json::parse(request.body, nullptr, false);
        if (body.is_discarded() || !body.is_object())
            return ToHttp(Reply::Error(400, Messages::InvalidJson));
        // A missing field arrives as an empty string, and Token answers it with INVALID_GRANT_TYPE
        // or MISSING_REFRESH_TOKEN.
        return ToHttp(
            service->Token(TextMember(body, "grant_type"), TextMember(body, "refresh_token")));
    });
    router.Add("GET", "/v1/jwks", [service](const HttpRequest&) {
        // Built without ToHttp, whose no-store header would contradict the caching allowed below.
        HttpResponse response = HttpResponse::Json(service->Jwks().dump());
        // Short, so a relying service picks up a rotation soon.
        response.headers.emplace_back("Cache-Control", "public, max-age=300");
        return response;
    });
}

// Both methods share the authorize path: GET serves the page and POST takes its answer. The token
// path then handles the exchange. Call it once for each provider, as the paths come from the
// provider itself.
void AddDevelopmentRoutes(Http::HttpRouter& router, std::shared_ptr<DevelopmentProvider> provider) {
    router.Add("GET", provider->AuthorizePath(),
               [provider](const HttpRequest& request) { return provider->AuthorizePage(request); });
    router.Add("POST", provider->AuthorizePath(), [provider](const HttpRequest& request) {
        return provider->AuthorizeAnswer(request);
    });
    router.Add("POST", provider->TokenPath(),
               [provider](const HttpRequest& request) { return provider->Exchange(request); });
}

}  // namespace Services::Identity
