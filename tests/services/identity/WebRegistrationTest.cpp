// End to end: the web service, trusting the identity service's published keys in the same
// process, turns this service's ID tokens into game tokens, and follows a key rotation.

#include <gtest/gtest.h>

#include "services/http/FormData.h"
#include "services/web/WebServer.h"
#include "tests/services/identity/IdentityTestServer.h"
#include "tests/services/store/TestPostgres.h"

namespace Services::Identity::Testing {
namespace {

// The web server takes its keys and clock from _identity, so _web is declared last and destroyed
// first.
class WebRegistrationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Web::WebServerOptions options;
        options.dataFolder = _folder.path() + "/web";
        options.identityKeys = _identity.Server().PublishedKeys();
        options.authHeaderValue = "test-auth-value";
        options.logRequests = false;
        options.threads = 2;
        // With one clock for both services, Advance ages a token for the web service as well.
        options.clock = _identity.Clock();
        _web = std::make_unique<Web::WebServer>(options);
        std::string error;
        ASSERT_TRUE(_web->Start(error)) << error;
    }
    // GoogleTest calls this even when SetUp failed, so _web may be null.
    void TearDown() override {
        if (_web) _web->Stop();
    }

    Answer Register(const std::string& idToken) {
        std::string form = "firebaseAsyncToken=" + Http::FormData::Encode(idToken) +
                           "&country=USA&device_model=TestPhone&language=English&version=1.0.0"
                           "&platform=LinuxPlayer";
        return HttpPost("http://127.0.0.1:" + std::to_string(_web->port()) + "/account_register",
                        form, "application/x-www-form-urlencoded");
    }

    // Gives an empty string when the answer holds no idToken; the status check after Register then
    // reports it.
    std::string SignUp() {
        return _identity.Call("accounts:signUp", Json::object()).body.value("idToken", "");
    }

    Store::Testing::TempFolder _folder;
    IdentityTestServer _identity;
    std::unique_ptr<Web::WebServer> _web;
};

// The web server is started before the rotation, so the second token is accepted only if it learns
// the new key while running.
TEST_F(WebRegistrationTest, IdTokensBecomeGameTokensAcrossAKeyRotation) {
    Answer first = Register(SignUp());
    // The status is read from the JSON body, and a missing one counts as 0.
    ASSERT_EQ(first.body.value("status", 0), 200) << first.text;
    EXPECT_FALSE(first.body["data"].value("token", "").empty());

    _identity.Server().Keys()->Rotate();
    Answer afterRotation = Register(SignUp());
    EXPECT_EQ(afterRotation.body.value("status", 0), 200) << afterRotation.text;
}

TEST_F(WebRegistrationTest, TokensOfAnotherIdentityServiceOrExpiredOnesAreRefused) {
    // The same kind of service with keys of its own, which the web server was never given.
    IdentityTestServer stranger;
    Answer foreign =
        Register(stranger.Call("accounts:signUp", Json::object()).body.value("idToken", ""));
    EXPECT_EQ(foreign.body.value("status", 0), 401) << foreign.text;

    std::string token = SignUp();
    // The token was issued before this step of one hour and two minutes.
    _identity.Advance(3600 + 120);
    Answer expired = Register(token);
    EXPECT_EQ(expired.body.value("status", 0), 401) << expired.text;
}

}  // namespace
}  // namespace Services::Identity::Testing
