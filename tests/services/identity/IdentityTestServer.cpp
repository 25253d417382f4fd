/*
 * Starts an identity service inside the test process and talks to it over real HTTP with libcurl.
 * Each request goes through Perform, which gathers the reply into an Answer: raw text, parsed
 * JSON, status and two headers. The service reads its time from a counter shared with the test, so
 * expiry and limits can be tested without waiting. The remaining helpers build what the endpoints
 * expect: JSON calls, form-encoded refreshes, provider tokens and the postBody that carries them.
 */
#include "tests/services/identity/IdentityTestServer.h"

#include <stdexcept>

#include <curl/curl.h>

#include "services/http/FormData.h"

namespace Services::Identity::Testing {

namespace {

// libcurl may deliver a body in several pieces, hence the append. Returning anything but the full
// byte count would make it abort the transfer.
size_t Append(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// Called once per header line. The data has no terminating zero, so it is copied by length before
// it is compared.
size_t Header(char* data, size_t size, size_t count, void* user) {
    std::string line(data, size * count);
    auto* answer = static_cast<Answer*>(user);
    auto take = [&](const char* name, std::string& out) {
        std::string prefix = name;
        // Header names are matched without regard to case, so "retry-after: 60\r\n" gives "60".
        if (line.size() > prefix.size() &&
            strncasecmp(line.c_str(), prefix.c_str(), prefix.size()) == 0) {
            out = line.substr(prefix.size());
            while (!out.empty() && (out.back() == '\r' || out.back() == '\n'))
                out.pop_back();
            while (!out.empty() && out.front() == ' ')
                out.erase(out.begin());
        }
    };
    take("Location:", answer->location);
    take("Retry-After:", answer->retryAfter);
    return size * count;
}

// A null body makes a GET, and any other body, even an empty one, a POST. Redirects are not
// followed, so a test can look at the Location itself.
Answer Perform(const std::string& url, const std::string* body, const std::string& contentType) {
    Answer answer;
    CURL* curl = curl_easy_init();
    curl_slist* headers = nullptr;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Keeps libcurl from using signals for timeouts, which matters in a process that also runs the
    // server's threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.text);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, Header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer);
    if (body) {
        headers = curl_slist_append(headers, ("Content-Type: " + contentType).c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // libcurl keeps only the pointer, so body must outlive the transfer.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
    }
    // If the transfer fails the status stays 0, which no HTTP reply has.
    if (curl_easy_perform(curl) == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    // Parses without exceptions: a reply that isn't JSON leaves a discarded value in body, and
    // text still has the original.
    answer.body = Json::parse(answer.text, nullptr, false);
    return answer;
}

}  // namespace

std::string Answer::Message() const {
    if (!body.is_object() || !body.contains("error")) return {};
    return body["error"].value("message", std::string());
}

Answer HttpPost(const std::string& url, const std::string& body, const std::string& contentType) {
    return Perform(url, &body, contentType);
}

Answer HttpGet(const std::string& url) {
    return Perform(url, nullptr, {});
}

IdentityServerOptions IdentityTestServer::Defaults() {
    IdentityServerOptions options;
    options.port = 0;
    options.threads = 2;
    options.logRequests = false;
    options.developmentProviders = {"facebook.com", "google.com", "apple.com"};
    options.identity.signUpsPerMinute = 0;
    options.identity.signInsPerMinute = 0;
    return options;
}

IdentityTestServer::IdentityTestServer(IdentityServerOptions options)
    : _now(std::make_shared<std::atomic<int64_t>>(StartTime)) {
    // The clock must be in the options before the server is built from them. It holds its own
    // share of the counter, not a pointer to this object.
    options.identity.clock = Clock();
    _server = std::make_unique<IdentityServer>(options);
    std::string error;
    if (!_server->Start(error))
        throw std::runtime_error("identity service did not start: " + error);
}

IdentityTestServer::~IdentityTestServer() {
    _server->Stop();
}

Answer IdentityTestServer::Call(const std::string& operation, const Json& body) {
    return HttpPost(Url("/v1/" + operation), body.dump());
}

Answer IdentityTestServer::Refresh(const std::string& refreshToken) {
    return HttpPost(
        Url("/v1/token"),
        "grant_type=refresh_token&refresh_token=" + Http::FormData::Encode(refreshToken),
        "application/x-www-form-urlencoded");
}

std::string IdentityTestServer::ProviderToken(const std::string& providerId,
                                              const std::string& userId, const std::string& nonce) {
    auto provider = _server->Development(providerId);
    if (!provider) throw std::runtime_error("no development provider " + providerId);
    return provider->MintToken(userId, "Test " + userId, userId + "@example.test", nonce);
}

std::string IdentityTestServer::PostBody(const std::string& providerId, const std::string& token,
                                         const std::string& rawNonce) {
    // Facebook's token travels as an access token, the others' as ID tokens. Token "abc" with
    // nonce "n1" for google.com gives "id_token=abc&providerId=google.com&nonce=n1".
    std::string kind = providerId == "facebook.com" ? "access_token=" : "id_token=";
    std::string body = kind + Http::FormData::Encode(token) + "&providerId=" + providerId;
    if (!rawNonce.empty()) body += "&nonce=" + Http::FormData::Encode(rawNonce);
    return body;
}

}  // namespace Services::Identity::Testing
