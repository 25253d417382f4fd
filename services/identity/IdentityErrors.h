#pragma once
// The refusals of the identity service, in the hosted toolkit's shape
// {"error": {"code": 400, "message": "INVALID_ID_TOKEN", "errors": [...]}}. The messages are
// stable: clients branch on them (FEDERATED_USER_ID_ALREADY_LINKED is "credential already in
// use").

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Services::Identity {

namespace Messages {
inline constexpr std::string_view InvalidJson = "INVALID_JSON_PAYLOAD";
inline constexpr std::string_view InvalidApiKey = "API key not valid. Please pass a valid API key.";
inline constexpr std::string_view MissingIdToken = "MISSING_ID_TOKEN";
inline constexpr std::string_view InvalidIdToken = "INVALID_ID_TOKEN";
inline constexpr std::string_view TokenExpired = "TOKEN_EXPIRED";
inline constexpr std::string_view UserNotFound = "USER_NOT_FOUND";
inline constexpr std::string_view MissingPostBody = "MISSING_OR_INVALID_POST_BODY";
inline constexpr std::string_view InvalidProviderId = "INVALID_PROVIDER_ID";
inline constexpr std::string_view OperationNotAllowed = "OPERATION_NOT_ALLOWED";
inline constexpr std::string_view InvalidIdpResponse = "INVALID_IDP_RESPONSE";
inline constexpr std::string_view MissingOrInvalidNonce = "MISSING_OR_INVALID_NONCE";
inline constexpr std::string_view CredentialInUse = "FEDERATED_USER_ID_ALREADY_LINKED";
inline constexpr std::string_view ProviderAlreadyLinked = "PROVIDER_ALREADY_LINKED";
inline constexpr std::string_view NoSuchProvider = "NO_SUCH_PROVIDER";
inline constexpr std::string_view MissingRefreshToken = "MISSING_REFRESH_TOKEN";
inline constexpr std::string_view InvalidRefreshToken = "INVALID_REFRESH_TOKEN";
inline constexpr std::string_view InvalidGrantType = "INVALID_GRANT_TYPE";
inline constexpr std::string_view TooManyAttempts = "TOO_MANY_ATTEMPTS_TRY_LATER";
inline constexpr std::string_view NotFound = "NOT_FOUND";
inline constexpr std::string_view MethodNotAllowed = "METHOD_NOT_ALLOWED";
inline constexpr std::string_view PayloadTooLarge = "PAYLOAD_TOO_LARGE";
inline constexpr std::string_view Internal = "INTERNAL_ERROR";
}  // namespace Messages

// An answer of the service: HTTP status and JSON body.
struct Reply {
    int status = 200;
    nlohmann::json body;
    int64_t retryAfterSeconds = 0;

    bool Ok() const { return status == 200; }
    static Reply Error(int status, std::string_view message);
    // The message as answered, for tests and callers in-process.
    std::string ErrorMessage() const;
};

}  // namespace Services::Identity
