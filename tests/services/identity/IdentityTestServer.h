#pragma once
// An identity service on a free loopback port with a clock the test moves, and a small HTTP
// client for talking to it (and to the little key and inspection servers the verifier tests
// stand up).

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "services/identity/IdentityServer.h"

namespace Services::Identity::Testing {

using Json = nlohmann::json;

inline constexpr int64_t StartTime = 1'800'000'000;

struct Answer {
    long status = 0;
    Json body;
    std::string text;
    std::string location;         // Location header
    std::string retryAfter;       // Retry-After header
    std::string Message() const;  // error.message
};

Answer HttpPost(const std::string& url, const std::string& body,
                const std::string& contentType = "application/json");
Answer HttpGet(const std::string& url);

class IdentityTestServer {
  public:
    // Starts at once; the options' clock is replaced by the test clock.
    explicit IdentityTestServer(IdentityServerOptions options = Defaults());
    ~IdentityTestServer();

    static IdentityServerOptions Defaults();

    void Advance(int64_t seconds) { *_now += seconds; }
    int64_t Now() const { return *_now; }
    Auth::UnixClock Clock() const {
        auto now = _now;
        return [now] { return now->load(); };
    }
    std::string Url(const std::string& path) const { return _server->BaseUrl() + path; }
    IdentityServer& Server() { return *_server; }

    Answer Call(const std::string& operation, const Json& body);  // "accounts:signUp", ...
    Answer Refresh(const std::string& refreshToken);
    // A development provider's token for a user, signed in through signInWithIdp.
    std::string ProviderToken(const std::string& providerId, const std::string& userId,
                              const std::string& nonce = {});
    static std::string PostBody(const std::string& providerId, const std::string& token,
                                const std::string& rawNonce = {});

  private:
    std::shared_ptr<std::atomic<int64_t>> _now;
    std::unique_ptr<IdentityServer> _server;
};

}  // namespace Services::Identity::Testing
