// libFuzzer target for what the web service does with a request before any rule runs: routing
// by method and path, and decoding the form with its limits. The input is read as a method
// byte, a path up to the first newline, and the body. A form that decodes must encode back to
// text that decodes to the same fields; every answer must be a JSON record with a status.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "services/http/FormData.h"
#include "services/http/HttpRouter.h"

using namespace Services::Http;

namespace {

HttpResponse ParseForm(const HttpRequest& request) {
    std::string error;
    FormLimits limits;
    auto form = FormData::Parse(request.body, limits, error);
    if (!form) return HttpRouter::JsonError(400, error);
    if (form->Fields().size() > limits.maxFields) std::abort();
    std::string again;
    auto round = FormData::Parse(
        form->ToText(), FormLimits{limits.maxFields, limits.maxNameBytes, limits.maxValueBytes},
        again);
    if (!round || round->Fields() != form->Fields()) std::abort();
    return HttpResponse::Json(
        nlohmann::json{{"status", 200}, {"fields", form->Fields().size()}}.dump());
}

const HttpRouter& Router() {
    static HttpRouter router = [] {
        HttpRouter r;
        for (const char* path : {"/account_detail", "/upload_score", "/open_chest"})
            r.Add("POST", path, ParseForm);
        r.Add("POST", "/throws",
              [](const HttpRequest&) -> HttpResponse { throw std::runtime_error("x"); });
        return r;
    }();
    return router;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.empty()) return 0;
    static const char* methods[] = {"POST", "GET", "PUT", "post"};
    HttpRequest request;
    request.method = methods[static_cast<uint8_t>(input[0]) % 4];
    input.remove_prefix(1);
    size_t newline = input.find('\n');
    request.path = std::string(input.substr(0, newline));
    request.body =
        newline == std::string_view::npos ? std::string() : std::string(input.substr(newline + 1));
    HttpResponse response = Router().Dispatch(request);
    auto body = nlohmann::json::parse(response.body, nullptr, false);
    if (!body.is_object() || !body.contains("status")) std::abort();
    auto decoded = FormData::Decode(request.body);
    if (decoded && decoded->size() > request.body.size()) std::abort();
    return 0;
}
