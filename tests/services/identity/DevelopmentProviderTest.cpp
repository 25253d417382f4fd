// The development providers' sign-in road over HTTP: the page, the loopback redirect with a
// one-use code, the PKCE exchange, and the token it yields signing in at the service.

#include <gtest/gtest.h>

#include "common/auth/Base64Url.h"
#include "common/auth/Crypto.h"
#include "services/http/FormData.h"
#include "services/identity/DevelopmentProvider.h"
#include "tests/services/identity/IdentityTestServer.h"

namespace Services::Identity::Testing {
namespace {

using Http::FormData;

// PKCE asks for 43 to 128 characters; this has 55. Its letters, digits and hyphens need no
// escaping, so it goes into form bodies as it is.
const std::string PkceVerifier = "a-pkce-verifier-that-is-long-enough-to-count-0123456789";
const std::string LoopbackRedirect = "http://127.0.0.1:8123/callback";

// The S256 method: the sign-in request carries only this hash, and the later exchange must present
// the verifier that produces it.
std::string Challenge(const std::string& verifier) {
    return Auth::Base64UrlEncode(Auth::Sha256(verifier));
}

class DevelopmentProviderTest : public ::testing::Test {
  protected:
    // Builds the form the sign-in page would post, with action "allow" or "cancel". The user goes
    // in unescaped, so it must hold no form characters. The state is already escaped: "st%26ate"
    // stands for "st&ate", which would split into two fields if the provider failed to escape it
    // again in the redirect.
    std::string AuthorizeForm(const std::string& action, const std::string& user = "dev-7",
                              const std::string& redirect = LoopbackRedirect) {
        return "user=" + user + "&name=Seven&redirect_uri=" + FormData::Encode(redirect) +
               "&state=st%26ate&code_challenge=" + Challenge(PkceVerifier) +
               "&code_challenge_method=S256&nonce=&action=" + action;
    }

    // The code from the redirect's query.
    static std::string QueryValue(const std::string& location, const std::string& name) {
        std::string error;
        // Without a '?' find gives npos, and adding 1 wraps to 0, so the whole location is parsed
        // as the query. A query that does not parse yields an empty string, which the tests treat
        // like a missing value.
        auto form =
            FormData::Parse(location.substr(location.find('?') + 1), Http::FormLimits{}, error);
        return form ? form->Get(name) : std::string();
    }

    // Trades a code for a token. The defaults match what AuthorizeForm sends, so a test overrides
    // only the part it wants to be wrong.
    Answer Exchange(const std::string& code, const std::string& verifier = PkceVerifier,
                    const std::string& redirect = LoopbackRedirect) {
        return HttpPost(_service.Url("/dev/google.com/token"),
                        "grant_type=authorization_code&code=" + FormData::Encode(code) +
                            "&code_verifier=" + verifier +
                            "&redirect_uri=" + FormData::Encode(redirect),
                        "application/x-www-form-urlencoded");
    }

    // Each test gets its own fixture object and so its own service; moving the clock in one test
    // cannot expire codes in another.
    IdentityTestServer _service;
};

TEST_F(DevelopmentProviderTest, SignInPageEscapesWhatTheRequestCarries) {
    // The state decodes to "><script>alert(1)</script>, which would close an attribute and start a
    // script if the page wrote it out unescaped.
    Answer page = HttpGet(_service.Url(
        "/dev/google.com/authorize?redirect_uri=" + FormData::Encode(LoopbackRedirect) +
        "&state=%22%3E%3Cscript%3Ealert(1)%3C%2Fscript%3E&code_challenge=" +
        Challenge(PkceVerifier) + "&code_challenge_method=S256"));
    ASSERT_EQ(page.status, 200) << page.text;
    EXPECT_NE(page.text.find("Sign in with Google"), std::string::npos);
    EXPECT_EQ(page.text.find("<script>alert(1)"), std::string::npos);
    // The escaped form must be present too, as the check above would also pass if the state were
    // left out altogether.
    EXPECT_NE(page.text.find("&quot;&gt;&lt;script&gt;"), std::string::npos);
}

TEST_F(DevelopmentProviderTest, PageRefusesForeignRedirectsAndMissingPkce) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"another host", "redirect_uri=" + FormData::Encode("http://evil.test/cb") +
                             "&code_challenge=" + Challenge(PkceVerifier) +
                             "&code_challenge_method=S256"},
        {"loopback look-alike",
         "redirect_uri=" + FormData::Encode("http://127.0.0.1.evil.test/cb") +
             "&code_challenge=" + Challenge(PkceVerifier) + "&code_challenge_method=S256"},
        {"plain challenge", "redirect_uri=" + FormData::Encode(LoopbackRedirect) +
                                "&code_challenge=" + Challenge(PkceVerifier) +
                                "&code_challenge_method=plain"},
        {"no challenge", "redirect_uri=" + FormData::Encode(LoopbackRedirect)},
    };
    for (const auto& [name, query] : cases)
        EXPECT_EQ(HttpGet(_service.Url("/dev/google.com/authorize?" + query)).status, 400) << name;
    // The post must check the redirect again, because a client can send the form without ever
    // loading the page.
    EXPECT_EQ(HttpPost(_service.Url("/dev/google.com/authorize"),
                       AuthorizeForm("allow", "dev-7", "https://evil.test/cb"),
                       "application/x-www-form-urlencoded")
                  .status,
              400);
}

TEST_F(DevelopmentProviderTest, LoopbackRedirectsAreTheOnlyOnesTaken) {
    for (const char* good : {"http://127.0.0.1:5000/cb", "http://[::1]:80/",
                             "http://localhost/cb?x=1", "http://127.0.0.1"})
        EXPECT_TRUE(IsLoopbackRedirect(good)) << good;
    for (const char* bad :
         {"https://127.0.0.1/cb", "http://127.0.0.1.evil.test/", "http://127.0.0.1@evil.test/",
          "http://localhost:99999/", "http://127.0.0.1:/", "http://localhost#frag", "",
          "javascript:alert(1)"})
        EXPECT_FALSE(IsLoopbackRedirect(bad)) << bad;
}

TEST_F(DevelopmentProviderTest, CancelRedirectsWithAccessDeniedAndTheState) {
    Answer answer = HttpPost(_service.Url("/dev/google.com/authorize"), AuthorizeForm("cancel"),
                             "application/x-www-form-urlencoded");
    EXPECT_EQ(answer.status, 302);
    // rfind with position 0 can match only at the start, so this is a prefix test: the answer goes
    // to the given redirect with a query added.
    EXPECT_EQ(answer.location.rfind(LoopbackRedirect + "?", 0), 0u) << answer.location;
    EXPECT_EQ(QueryValue(answer.location, "error"), "access_denied");
    // Shows the full trip: posted as "st%26ate", decoded to "st&ate", escaped in the location and
    // decoded again by QueryValue.
    EXPECT_EQ(QueryValue(answer.location, "state"), "st&ate");
    EXPECT_EQ(QueryValue(answer.location, "code"), "");
}

TEST_F(DevelopmentProviderTest, CodeIsExchangedOnceAndOnlyWithItsVerifier) {
    Answer answer = HttpPost(_service.Url("/dev/google.com/authorize"), AuthorizeForm("allow"),
                             "application/x-www-form-urlencoded");
    ASSERT_EQ(answer.status, 302);
    EXPECT_EQ(QueryValue(answer.location, "state"), "st&ate");
    std::string code = QueryValue(answer.location, "code");
    ASSERT_FALSE(code.empty());

    // One added character changes the hash, so it no longer matches the challenge stored with the
    // code.
    Answer wrongVerifier = Exchange(code, PkceVerifier + "x");
    EXPECT_EQ(wrongVerifier.status, 400);
    EXPECT_EQ(wrongVerifier.body["error"], "invalid_grant");
    // A failed attempt uses the code up, so guessing verifiers gets nowhere.
    EXPECT_EQ(Exchange(code).body["error"], "invalid_grant");

    // The first code is spent, so a fresh one is needed to show that the redirect alone can cause
    // a refusal.
    std::string second =
        QueryValue(HttpPost(_service.Url("/dev/google.com/authorize"), AuthorizeForm("allow"),
                            "application/x-www-form-urlencoded")
                       .location,
                   "code");
    EXPECT_EQ(Exchange(second, PkceVerifier, "http://127.0.0.1:9999/other").body["error"],
              "invalid_grant");

    // A third code, since the mismatched redirect was tried with the second. This one succeeds
    // once and must fail when it is repeated.
    std::string third =
        QueryValue(HttpPost(_service.Url("/dev/google.com/authorize"), AuthorizeForm("allow"),
                            "application/x-www-form-urlencoded")
                       .location,
                   "code");
    Answer token = Exchange(third);
    ASSERT_EQ(token.status, 200) << token.text;
    EXPECT_EQ(Exchange(third).body["error"], "invalid_grant");

    // The token from the exchange is used as a provider credential, which proves that the identity
    // service accepts what the development provider signs.
    Answer signIn = _service.Call(
        "accounts:signInWithIdp",
        {{"postBody", IdentityTestServer::PostBody("google.com", token.body["id_token"])}});
    ASSERT_EQ(signIn.status, 200) << signIn.text;
    // Both values come from the posted form, user=dev-7 and name=Seven, carried by the token.
    EXPECT_EQ(signIn.body["federatedId"], "dev-7");
    EXPECT_EQ(signIn.body["displayName"], "Seven");
}

TEST_F(DevelopmentProviderTest, CodesExpire) {
    std::string code =
        QueryValue(HttpPost(_service.Url("/dev/google.com/authorize"), AuthorizeForm("allow"),
                            "application/x-www-form-urlencoded")
                       .location,
                   "code");
    // Moves the service's clock by 121 seconds instead of waiting; the verifier and redirect are
    // right, so age is the only reason to refuse.
    _service.Advance(121);
    EXPECT_EQ(Exchange(code).body["error_description"], "the code has expired");
}

}  // namespace
}  // namespace Services::Identity::Testing
