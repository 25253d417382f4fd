#pragma once
// How an operation is described to the request frame (method, path, whether it carries the
// game token, extra headers), and the error record every failure callback receives.

#include <string>
#include <vector>

#include "common/records/GenericJson.h"

namespace Corvane::SDK {

struct API {
    std::string ReqMethod = "POST";
    std::string Method;  // the path, "/upload_score"; may hold "{placeholders}"
    bool IsAuthorize = false;
};

// key "AUTH" stands for the settings' authorisation header; its value is never sent.
struct API_Header {
    std::string key;
    std::string value;
};

struct ApiEndpoint {
    API api;
    std::vector<API_Header> headers;
};

struct ApiErrorJson : Core::GenericJson {
    std::string apiName;  // the path without its slashes
};

// Status values the client itself produces or recognises.
struct ApiStatus {
    static constexpr int NoConnection = 0;
    static constexpr int Success = 200;
    static constexpr int InvalidParams = 300;
    static constexpr int InsufficientElements = 310;
    static constexpr int ElementNotFound = 315;
    static constexpr int AccountNotFound = 401;
    static constexpr int FailedOperation = 500;
    static constexpr int FailedSerialisation = 901;
    static constexpr int TimedOut = 902;
    static constexpr int HostNotResolved = 910;
};

}  // namespace Corvane::SDK
