#pragma once
// A blocking GET for the few outside documents the service reads (a provider's published keys,
// the token-inspection endpoint), with a short time-out and a size cap. URLs may carry secrets,
// so nothing here logs them.

#include <functional>
#include <string>

namespace Services::Identity {

struct FetchResult {
    long status = 0;  // 0: no answer
    std::string body;
    std::string error;
};

using HttpGet = std::function<FetchResult(const std::string& url)>;

FetchResult CurlGet(const std::string& url, long timeoutSeconds = 5);

}  // namespace Services::Identity
