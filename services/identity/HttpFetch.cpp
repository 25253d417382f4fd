/*
 * Performs one blocking GET with libcurl, collecting the body through Append into the result that
 * CurlGet returns.
 */
#include "services/identity/HttpFetch.h"

#include <memory>

#include <curl/curl.h>

namespace Services::Identity {

namespace {

constexpr size_t MaxBodyBytes = 256 * 1024;

// Returning fewer bytes than were offered makes libcurl fail the transfer. A body of exactly
// 262144 bytes still fits; one more byte aborts it.
size_t Append(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    size_t bytes = size * count;
    if (body->size() + bytes > MaxBodyBytes) return 0;  // aborts the transfer
    body->append(data, bytes);
    return bytes;
}

// Held as a function-local static in CurlGet, so the global set-up runs once, even when several
// threads make the first call together.
struct CurlInit {
    CurlInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

}  // namespace

FetchResult CurlGet(const std::string& url, long timeoutSeconds) {
    static CurlInit init;
    FetchResult result;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        result.error = "no HTTP client";
        return result;
    }
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed; the caller gets the 3xx status itself.
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, timeoutSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &result.body);
    CURLcode code = curl_easy_perform(curl.get());
    // A partial body is dropped and status stays 0, which callers read as no answer.
    if (code != CURLE_OK) {
        result.error = curl_easy_strerror(code);
        result.body.clear();
        return result;
    }
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &result.status);
    return result;
}

}  // namespace Services::Identity
