// The provider verifiers against keys and endpoints made here: an OIDC key set and a token
// inspection endpoint served on loopback, as the real providers would serve them.

#include <atomic>
#include <fstream>
#include <mutex>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "common/auth/Base64Url.h"
#include "common/auth/Crypto.h"
#include "common/auth/Jwt.h"
#include "common/auth/KeySet.h"
#include "services/http/FormData.h"
#include "services/http/HttpServer.h"
#include "services/identity/FacebookTokenVerifier.h"
#include "services/identity/OidcProviderVerifier.h"
#include "services/identity/RemoteKeySet.h"
#include "tests/common/auth/TestKeys.h"
#include "tests/services/identity/IdentityTestServer.h"
#include "tests/services/store/TestPostgres.h"

namespace Services::Identity::Testing {
namespace {

using Http::HttpRequest;
using Http::HttpResponse;

// Claims() writes these two values and Apple() accepts only them, so a case that changes one claim
// is refused for that claim alone.
constexpr const char* AppleIssuer = "https://appleid.apple.test";
constexpr const char* AppleClientId = "game.mirefall.client";

// A provider's side: its published keys and its token inspection endpoint.
class FakeProvider {
  public:
    // Both routes are in the router before the server starts. The handlers run on the server's
    // thread and the first one captures this, so everything it touches is either atomic or taken
    // under the mutex.
    FakeProvider() {
        auto router = std::make_shared<Http::HttpRouter>();
        router->Add("GET", "/keys", [this](const HttpRequest&) {
            ++keyFetches;
            std::lock_guard lock(_mutex);
            return HttpResponse::Json(_keys.ToJson().dump());
        });
        // The app token is checked first, so a wrong one gets status 400 whatever the input token
        // says. A query that does not parse gets the same answer.
        router->Add("GET", "/debug_token", [](const HttpRequest& request) {
            std::string error;
            auto query = Http::FormData::Parse(request.query, Http::FormLimits{}, error);
            if (!query || query->Get("access_token") != "123|app-secret")
                return HttpResponse::Json(R"({"error": {"message": "bad app token"}})", 400);
            std::string input = query->Get("input_token");
            Json data = {{"app_id", "123"},
                         {"is_valid", true},
                         {"user_id", "fb-user"},
                         {"expires_at", StartTime + 3600}};
            // The input token itself picks the defect. Each name changes one field of an otherwise
            // good answer, so the message that comes back shows which check refused it; a name not
            // listed here, such as "good", leaves the answer unchanged.
            if (input == "other-app") data["app_id"] = "999";
            if (input == "expired") data["expires_at"] = StartTime - 1;
            // Zero is far below the clock, yet the test expects this token to pass: it stands for
            // no expiry, not for a time long gone.
            if (input == "never-expires") data["expires_at"] = 0;
            if (input == "revoked") data["is_valid"] = false;
            if (input == "no-user") data.erase("user_id");
            // The status is 200 but the body is not JSON, so a verifier that looks only at the
            // status would not notice.
            if (input == "garbage") return HttpResponse::Json("<html>", 200);
            return HttpResponse::Json(Json{{"data", data}}.dump());
        });
        Http::HttpServerOptions options;
        options.threads = 1;
        options.logRequests = false;
        _server = std::make_unique<Http::HttpServer>(options, router);
        std::string error;
        if (!_server->Start(error)) throw std::runtime_error(error);
        AddKey("k1", Auth::TestKeys::First());
    }
    // Stops serving while the mutex and the key set used by the key handler still exist.
    ~FakeProvider() { _server->Stop(); }

    // May be called while the server is running; the lock keeps a key request from serialising a
    // half-changed set.
    void AddKey(const std::string& kid, const Auth::RsaKey& key) {
        std::lock_guard lock(_mutex);
        _keys.Add(kid, key);
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_server->port()) + path;
    }

    // Raised on the server's thread and read on the test's, hence atomic. It counts requests, not
    // keys.
    std::atomic<int> keyFetches{0};

  private:
    std::mutex _mutex;
    Auth::KeySet _keys;
    std::unique_ptr<Http::HttpServer> _server;
};

// A claim set that passes every check of Apple() at StartTime: issued 5 seconds ago, valid for 600
// more. The nonce claim holds the SHA-256 hex of "raw-nonce", while callers hand Verify the raw
// text.
Json Claims() {
    return {{"iss", AppleIssuer},
            {"aud", AppleClientId},
            {"sub", "apple-user-1"},
            {"iat", StartTime - 5},
            {"exp", StartTime + 600},
            {"email", "player@example.test"},
            {"nonce", Auth::Sha256Hex("raw-nonce")}};
}

// One part of a JWT: the compact JSON in base64url. It serves the tokens built by hand because
// their header is not the one a normal RSA signature would have.
std::string Segment(const Json& v) {
    return Auth::Base64UrlEncode(v.dump());
}

// The key id k1 is one the provider publishes, so an unknown key cannot be the cause of a refusal.
// With the public key's PEM text as the secret, the MAC is correct for a verifier that lets the
// token's header choose the algorithm.
std::string HmacToken(const Json& claims, const std::string& secret) {
    std::string input = Segment({{"alg", "HS256"}, {"kid", "k1"}}) + "." + Segment(claims);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(input.data()), input.size(), mac, &size);
    // The digest is raw bytes and may contain zeros, so the string is built with the length HMAC
    // reported, 32 for SHA-256.
    return input + "." + Auth::Base64UrlEncode(std::string(reinterpret_cast<char*>(mac), size));
}

class ProviderVerifierTest : public ::testing::Test {
  protected:
    // The verifier keeps a lookup into _keys and a clock that reads _now through this, so it must
    // not outlive the fixture. Since the clock is read at each call, moving _now also affects
    // verifiers made earlier.
    OidcProviderVerifier Apple() {
        OidcProviderOptions options;
        options.providerId = "apple.com";
        options.issuers = {AppleIssuer};
        options.audiences = {AppleClientId};
        options.requireNonce = true;
        return OidcProviderVerifier(options, _keys.Lookup(), [this] { return _now.load(); });
    }

    // The order of these members matters: _keys takes its address from _provider and its time from
    // _now, so both have to be declared before it.
    FakeProvider _provider;
    std::atomic<int64_t> _now{StartTime};
    RemoteKeySet _keys{_provider.Url("/keys"), [this] { return _now.load(); }};
};

// The four fields given to Verify are the provider id, the ID token, the access token and the raw
// nonce; OIDC cases leave the third empty.
TEST_F(ProviderVerifierTest, AcceptsAGoodAppleTokenWithItsRawNonce) {
    auto check = Apple().Verify(
        {"apple.com", Auth::SignJwt(Auth::TestKeys::First(), "k1", Claims()), "", "raw-nonce"});
    ASSERT_TRUE(check.ok) << check.message;
    EXPECT_EQ(check.link.providerId, "apple.com");
    EXPECT_EQ(check.link.federatedId, "apple-user-1");
    EXPECT_EQ(check.link.email, "player@example.test");
}

TEST_F(ProviderVerifierTest, RefusesEveryBadToken) {
    const Auth::RsaKey& key = Auth::TestKeys::First();
    // A merge patch replaces the claims it names and removes those set to null, which is how the
    // "token without nonce" case loses its nonce.
    auto with = [](Json changes) {
        Json claims = Claims();
        claims.merge_patch(changes);
        return claims;
    };
    struct Case {
        const char* name;
        std::string token;
        std::string rawNonce;
        std::string message;
    };
    // Each case spoils one thing and names the exact message, so a refusal for another reason also
    // fails the test. The unknown key id is signed with the right key, and the stranger's key
    // signs under a known id, which keeps lookup and signature apart. The "alg none" token ends in
    // a dot because its signature part is empty.
    const std::vector<Case> cases = {
        {"wrong audience", Auth::SignJwt(key, "k1", with({{"aud", "other.client"}})), "raw-nonce",
         "INVALID_IDP_RESPONSE : token audience not accepted"},
        {"wrong issuer", Auth::SignJwt(key, "k1", with({{"iss", "https://accounts.google.com"}})),
         "raw-nonce", "INVALID_IDP_RESPONSE : token issuer not accepted"},
        {"expired", Auth::SignJwt(key, "k1", with({{"exp", StartTime - 120}})), "raw-nonce",
         "INVALID_IDP_RESPONSE : token expired"},
        {"wrong nonce", Auth::SignJwt(key, "k1", Claims()), "another-nonce",
         "MISSING_OR_INVALID_NONCE : the nonce does not match the token"},
        {"no raw nonce", Auth::SignJwt(key, "k1", Claims()), "",
         "MISSING_OR_INVALID_NONCE : the nonce does not match the token"},
        {"token without nonce", Auth::SignJwt(key, "k1", with({{"nonce", nullptr}})), "raw-nonce",
         "MISSING_OR_INVALID_NONCE : the nonce does not match the token"},
        {"unknown key id", Auth::SignJwt(key, "k7", Claims()), "raw-nonce",
         "INVALID_IDP_RESPONSE : token signed by an unknown key"},
        {"signed by a stranger", Auth::SignJwt(Auth::TestKeys::Second(), "k1", Claims()),
         "raw-nonce", "INVALID_IDP_RESPONSE : token signature invalid"},
        {"alg none", Segment({{"alg", "none"}, {"kid", "k1"}}) + "." + Segment(Claims()) + ".",
         "raw-nonce", "INVALID_IDP_RESPONSE : token algorithm not accepted"},
        {"HS256 keyed with the public key", HmacToken(Claims(), key.PublicPem()), "raw-nonce",
         "INVALID_IDP_RESPONSE : token algorithm not accepted"},
        {"no token", "", "raw-nonce", "INVALID_IDP_RESPONSE : id_token is missing"},
    };
    OidcProviderVerifier apple = Apple();
    for (const Case& c : cases) {
        auto check = apple.Verify({"apple.com", c.token, "", c.rawNonce});
        EXPECT_FALSE(check.ok) << c.name;
        EXPECT_EQ(check.message, c.message) << c.name;
    }
}

TEST_F(ProviderVerifierTest, PicksUpAProviderKeyRotationWithoutHammeringTheProvider) {
    OidcProviderVerifier apple = Apple();
    // Signed before the provider publishes k2, so the same token is first refused and later
    // accepted.
    std::string newToken = Auth::SignJwt(Auth::TestKeys::Second(), "k2", Claims());
    EXPECT_TRUE(apple
                    .Verify({"apple.com", Auth::SignJwt(Auth::TestKeys::First(), "k1", Claims()),
                             "", "raw-nonce"})
                    .ok);
    EXPECT_EQ(_provider.keyFetches.load(), 1);

    _provider.AddKey("k2", Auth::TestKeys::Second());
    // The provider already offers k2 here, but the clock stands still, so all five misses have to
    // be answered from the set fetched before.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(apple.Verify({"apple.com", newToken, "", "raw-nonce"}).ok);
    EXPECT_EQ(_provider.keyFetches.load(), 1) << "unknown key ids fetched the keys again at once";

    // After 61 seconds a miss may fetch again. The token runs until StartTime + 600, so it still
    // has 539 seconds left and cannot fail for its age.
    _now += 61;
    EXPECT_TRUE(apple.Verify({"apple.com", newToken, "", "raw-nonce"}).ok);
    EXPECT_EQ(_provider.keyFetches.load(), 2);
}

TEST_F(ProviderVerifierTest, ReadsKeysFromAFileToo) {
    Store::Testing::TempFolder folder;
    std::string path = folder.path() + "/keys.json";
    Auth::KeySet set;
    set.Add("k1", Auth::TestKeys::First());
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // key set reads the path.
    std::ofstream(path) << set.ToJson().dump();
    RemoteKeySet fromFile(path, [this] { return _now.load(); });
    EXPECT_TRUE(fromFile.Find("k1"));
    EXPECT_FALSE(fromFile.Find("k2"));
}

// The verifier is given the endpoint, the app id its tokens must belong to, and the app token it
// presents with each question.
TEST_F(ProviderVerifierTest, FacebookTokensAreAskedAboutAtTheInspectionEndpoint) {
    FacebookTokenVerifier facebook({_provider.Url("/debug_token"), "123", "123|app-secret"},
                                   [this] { return _now.load(); });
    auto good = facebook.Verify({"facebook.com", "", "good", ""});
    ASSERT_TRUE(good.ok) << good.message;
    EXPECT_EQ(good.link.federatedId, "fb-user");
    EXPECT_TRUE(facebook.Verify({"facebook.com", "", "never-expires", ""}).ok);

    // The fake endpoint has no special answer for an empty token, so that refusal has to come from
    // the verifier itself.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"other-app", "INVALID_IDP_RESPONSE : the access token belongs to another app"},
        {"expired", "INVALID_IDP_RESPONSE : the access token has expired"},
        {"revoked", "INVALID_IDP_RESPONSE : the access token is not valid"},
        {"no-user", "INVALID_IDP_RESPONSE : the access token names no user"},
        {"garbage", "INVALID_IDP_RESPONSE : the token inspection endpoint gave no verdict"},
        {"", "INVALID_IDP_RESPONSE : access_token is missing"},
    };
    for (const auto& [token, message] : refused)
        EXPECT_EQ(facebook.Verify({"facebook.com", "", token, ""}).message, message) << token;

    // The user's token is a good one, so only the app token can cause this refusal.
    FacebookTokenVerifier wrongSecret({_provider.Url("/debug_token"), "123", "123|guess"},
                                      [this] { return _now.load(); });
    EXPECT_FALSE(wrongSecret.Verify({"facebook.com", "", "good", ""}).ok);
    // Relies on nothing listening on port 1 of the loopback address.
    FacebookTokenVerifier down({"http://127.0.0.1:1/debug_token", "123", "123|app-secret"},
                               [this] { return _now.load(); });
    EXPECT_EQ(down.Verify({"facebook.com", "", "good", ""}).message,
              "INVALID_IDP_RESPONSE : the token inspection endpoint did not answer");
}

}  // namespace
}  // namespace Services::Identity::Testing
