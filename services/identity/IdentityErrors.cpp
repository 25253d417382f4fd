/*
 * Builds error replies in one nested JSON envelope and reads the message back out of such a reply,
 * so code in the same process can compare it without walking the JSON.
 */
#include "services/identity/IdentityErrors.h"

namespace Services::Identity {

namespace {

// A status without its own case, 400 among them, gets "invalid".
const char* Reason(int status) {
    switch (status) {
        case 401:
            return "unauthorized";
        case 404:
            return "notFound";
        case 405:
            return "methodNotAllowed";
        case 413:
            return "payloadTooLarge";
        case 429:
            return "rateLimitExceeded";
        case 500:
            return "backendError";
        default:
            return "invalid";
    }
}

}  // namespace

Reply Reply::Error(int status, std::string_view message) {
    Reply reply;
    reply.status = status;
    std::string text(message);
    reply.body = {
        {"error",
         {{"code", status},
          {"message", text},
          {"errors", {{{"message", text}, {"domain", "global"}, {"reason", Reason(status)}}}}}}};
    return reply;
}

// Gives an empty string when the body holds no "error" object or its message is not text, as in a
// default Reply.
std::string Reply::ErrorMessage() const {
    auto error = body.find("error");
    if (error == body.end() || !error->is_object()) return {};
    auto message = error->find("message");
    return message != error->end() && message->is_string() ? message->get<std::string>() : "";
}

}  // namespace Services::Identity
