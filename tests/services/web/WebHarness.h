#pragma once
// A web service under test: started on loopback on a free port over a fresh SQLite or
// PostgreSQL store, trusting an identity key made here, on a clock the test drives. Helpers
// register players, post forms and build the signed score upload the way the client does.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/auth/SharedKeySet.h"
#include "services/http/BlockingHttpClient.h"
#include "services/web/WebServer.h"
#include "tests/services/store/StoreFixture.h"

namespace Services::Web::Testing {

using Json = nlohmann::json;
using Fields = std::vector<std::pair<std::string, std::string>>;
using Store::Testing::StoreKind;

struct Reply {
    int http = 0;
    Json body;
    int status() const { return body.value("status", -1); }
};

class WebHarness {
  public:
    static constexpr const char* kAuthValue = "test-auth-value";
    static constexpr const char* kDeviceModel = "TestPhone 1";
    static constexpr int64_t kStartTime = 1'800'000'000;

    // Starts a node; `databaseUrl` empty makes a fresh store of that kind. Given a
    // re-simulator, the node checks the match records of uploads with it.
    explicit WebHarness(
        StoreKind kind, std::string databaseUrl = {},
        std::shared_ptr<const Mirefall::Replay::IMatchResimulator> resimulator = nullptr);
    ~WebHarness();

    bool ok() const { return _error.empty(); }
    const std::string& error() const { return _error; }
    uint16_t port() const { return _server->port(); }
    const std::string& databaseUrl() const { return _databaseUrl; }
    WebServer& server() { return *_server; }
    Store::Database& db() { return _server->database(); }

    void Advance(int64_t seconds) { _now += seconds; }
    int64_t now() const { return _now.load(); }

    // An identity token as the identity service signs it; `key` other than the trusted one
    // makes a forged token.
    static std::string IdToken(const std::string& subject, int64_t now, int64_t lifetime = 3600,
                               const std::string& audience = "mirefall", bool trustedKey = true);

    Reply Post(const std::string& path, const Fields& fields, const Fields& headers = {});
    // Posts with the common fields (and the token when given), as the client frame does.
    Reply Call(const std::string& path, const std::string& token, Fields fields = {},
               const Fields& headers = {});
    // A connection of its own, for tests that drive the service from several threads.
    class Connection {
      public:
        Connection(WebHarness& web)
            : _web(web), _client(std::make_unique<Http::BlockingHttpClient>(web.port())) {}
        Reply Call(const std::string& path, const std::string& token, Fields fields = {},
                   const Fields& headers = {}) {
            return _web.CallOn(*_client, path, token, std::move(fields), headers);
        }

      private:
        WebHarness& _web;
        std::unique_ptr<Http::BlockingHttpClient> _client;
    };
    Connection Connect() { return Connection(*this); }
    Reply CallOn(Http::BlockingHttpClient& client, const std::string& path,
                 const std::string& token, Fields fields, const Fields& headers);

    // A registered player's game token.
    std::string Register(const std::string& subject);
    // A registered player who has played the tutorial match and chosen a name.
    std::string Veteran(const std::string& subject, const std::string& name, int64_t trophies = 0);
    int64_t AccountId(const std::string& token);
    Json Account(const std::string& token);

    struct Upload {
        bool isWin = true;
        bool oppDc = false;
        int myOccult = 0;
        int oppOccult = 0;
        int botTrophy = 0;
    };
    // The score upload's form fields, encrypted with the service's public key.
    Fields UploadFields(const std::string& token, const Upload& upload) const;
    // Any text sealed as the client seals the upload's fields.
    std::string Seal(const std::string& text) const;
    Reply UploadScore(const std::string& token, const Upload& upload, const Fields& extra = {});
    // find (or create) and start a bot match; returns its bot trophies. With `seed`, the
    // service is taken to have issued that seed for the match (it keeps one only when it
    // verifies records).
    int StartBotMatch(const std::string& token, const std::string& room,
                      std::optional<int> seed = std::nullopt);

  private:
    std::string _error;
    std::string _databaseUrl;
    Store::Testing::TempFolder _folder;
    std::atomic<int64_t> _now{kStartTime};
    std::shared_ptr<Auth::SharedKeySet> _keys;
    std::unique_ptr<WebServer> _server;
    std::string _publicPem;
    std::unique_ptr<Http::BlockingHttpClient> _client;
};

// Runs each test of a suite on both stores.
class WebTest : public testing::TestWithParam<StoreKind> {
  protected:
    void SetUp() override {
        web = std::make_unique<WebHarness>(GetParam());
        ASSERT_TRUE(web->ok()) << web->error();
    }
    std::unique_ptr<WebHarness> web;
};

#define WEB_TEST_SUITE(Suite)                                                        \
    INSTANTIATE_TEST_SUITE_P(                                                        \
        Stores, Suite,                                                               \
        testing::Values(Services::Store::Testing::StoreKind::Sqlite,                 \
                        Services::Store::Testing::StoreKind::Postgres),              \
        [](const auto& info) {                                                       \
            return std::string(Services::Store::Testing::StoreKindName(info.param)); \
        })

}  // namespace Services::Web::Testing
