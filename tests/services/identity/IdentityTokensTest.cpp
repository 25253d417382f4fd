// Tokens over HTTP: refresh and its rotation, replays, expiry, forged ID tokens, signing-key
// rotation and persistence; and the service's limits and error shape.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "common/auth/Base64Url.h"
#include "common/auth/Jwt.h"
#include "common/auth/KeySet.h"
#include "engine/core/Log.h"
#include "tests/services/identity/IdentityTestServer.h"
#include "tests/services/store/TestPostgres.h"

namespace Services::Identity::Testing {
namespace {

struct Session {
    std::string localId, idToken, refreshToken;
};

// Signs up an anonymous user. It uses EXPECT because ASSERT can't be used in a function that
// returns a value; after a refusal the missing fields come back empty.
Session SignUp(IdentityTestServer& service) {
    Answer a = service.Call("accounts:signUp", Json::object());
    EXPECT_EQ(a.status, 200) << a.text;
    return {a.body.value("localId", ""), a.body.value("idToken", ""),
            a.body.value("refreshToken", "")};
}

TEST(IdentityTokensTest, RefreshGivesANewIdTokenAndReplacesTheRefreshToken) {
    IdentityTestServer service;
    Session s = SignUp(service);
    service.Advance(100);
    Answer a = service.Refresh(s.refreshToken);
    ASSERT_EQ(a.status, 200) << a.text;
    EXPECT_EQ(a.body["user_id"], s.localId);
    // The lifetime is sent as a string, not as a number.
    EXPECT_EQ(a.body["expires_in"], "3600");
    EXPECT_EQ(a.body["token_type"], "Bearer");
    EXPECT_EQ(a.body["project_id"], "mirefall");
    // This successor is spent further down by the JSON form of the call, which shows that the
    // token handed out is the live one.
    std::string next = a.body["refresh_token"];
    EXPECT_NE(next, s.refreshToken);
    EXPECT_NE(a.body["id_token"], s.idToken);
    EXPECT_EQ(service.Call("accounts:lookup", {{"idToken", a.body["id_token"]}}).status, 200);

    // The same operation as JSON, as some clients send it.
    Answer json = HttpPost(service.Url("/v1/token"),
                           Json{{"grant_type", "refresh_token"}, {"refresh_token", next}}.dump());
    EXPECT_EQ(json.status, 200) << json.text;
}

TEST(IdentityTokensTest, ARefreshTokenUsedTwiceEndsThatSignIn) {
    IdentityTestServer service;
    Session s = SignUp(service);
    Session other = SignUp(service);
    std::string second = service.Refresh(s.refreshToken).body["refresh_token"];
    service.Advance(60);  // past the window for an answer lost on its way

    // A replay gets the same message as a token the service has never seen, as RefreshRefusals
    // shows; only expiry has a message of its own.
    Answer replay = service.Refresh(s.refreshToken);
    EXPECT_EQ(replay.status, 400);
    EXPECT_EQ(replay.Message(), "INVALID_REFRESH_TOKEN");
    // The thief and the owner both lose the chain; the owner signs in again.
    EXPECT_EQ(service.Refresh(second).Message(), "INVALID_REFRESH_TOKEN");
    // Another sign-in is untouched.
    EXPECT_EQ(service.Refresh(other.refreshToken).status, 200);
}

TEST(IdentityTokensTest, ARefreshWhoseAnswerWasLostCanBeRepeatedAtOnce) {
    IdentityTestServer service;
    Session s = SignUp(service);
    std::string lost = service.Refresh(s.refreshToken).body["refresh_token"];
    service.Advance(10);
    Answer retry = service.Refresh(s.refreshToken);
    ASSERT_EQ(retry.status, 200) << retry.text;
    // The retry replaced the lost successor, so that one is refused. Unlike a replay this doesn't
    // end the sign-in: the token from the retry still works on the next line.
    EXPECT_EQ(service.Refresh(lost).Message(), "INVALID_REFRESH_TOKEN");
    EXPECT_EQ(service.Refresh(retry.body["refresh_token"]).status, 200);
}

TEST(IdentityTokensTest, RefreshRefusals) {
    IdentityTestServer service;
    Session s = SignUp(service);
    struct Case {
        const char* name;
        std::string body;
        std::string message;
    };
    // The grant is checked before the token, so "other grant" fails on its grant although it
    // carries a live token. "%zz" is not a valid percent escape, and it spoils the whole form
    // instead of passing as an odd token.
    const std::vector<Case> cases = {
        {"other grant", "grant_type=password&refresh_token=" + s.refreshToken,
         "INVALID_GRANT_TYPE"},
        {"no grant", "refresh_token=" + s.refreshToken, "INVALID_GRANT_TYPE"},
        {"no token", "grant_type=refresh_token", "MISSING_REFRESH_TOKEN"},
        {"unknown token", "grant_type=refresh_token&refresh_token=nope", "INVALID_REFRESH_TOKEN"},
        {"broken form", "grant_type=refresh_token&refresh_token=%zz", "INVALID_JSON_PAYLOAD"},
    };
    for (const Case& c : cases) {
        Answer a = HttpPost(service.Url("/v1/token"), c.body, "application/x-www-form-urlencoded");
        EXPECT_EQ(a.status, 400) << c.name;
        EXPECT_EQ(a.Message(), c.message) << c.name;
    }
    // Values of the wrong JSON type are refused like wrong values, with the grant again judged
    // first.
    Answer wrongType =
        HttpPost(service.Url("/v1/token"), R"({"grant_type": 1, "refresh_token": []})");
    EXPECT_EQ(wrongType.Message(), "INVALID_GRANT_TYPE");
    // None of the refusals above may have used up the live token, even those that carried it.
    EXPECT_EQ(service.Refresh(s.refreshToken).status, 200);
}

TEST(IdentityTokensTest, RefreshTokensExpireAfterNinetyDaysUnused) {
    IdentityTestServer service;
    Session s = SignUp(service);
    // 90 * 86,400 is 7,776,000 seconds. The token is refused at exactly that age, not one second
    // later.
    service.Advance(90 * 86'400);
    EXPECT_EQ(service.Refresh(s.refreshToken).Message(), "TOKEN_EXPIRED");
}

TEST(IdentityTokensTest, ForgedIdTokensAreRefused) {
    IdentityTestServer service;
    Session s = SignUp(service);
    Session victim = SignUp(service);
    auto jwt = Auth::Jwt::Parse(s.idToken);
    ASSERT_TRUE(jwt);
    std::string kid = jwt->header["kid"];
    // The signature is the part after the last dot. It is genuine, but it covers the original
    // claims only.
    std::string signature = s.idToken.substr(s.idToken.rfind('.') + 1);
    Json claims = jwt->claims;
    // The victim is a real user, so a refusal can't be put down to an unknown account.
    claims["sub"] = victim.localId;
    auto part = [](const Json& v) { return Auth::Base64UrlEncode(v.dump()); };
    Auth::RsaKey foreign = Auth::RsaKey::Generate();

    // Each entry breaks a different check: a real signature over other claims, a known key ID with
    // the wrong key behind it, a key ID the service never published, and no signature at all. The
    // last one ends in a dot so that it still has three parts.
    const std::vector<std::pair<const char*, std::string>> forged = {
        {"claims changed", part(jwt->header) + "." + part(claims) + "." + signature},
        {"foreign key under our key id", Auth::SignJwt(foreign, kid, claims)},
        {"foreign key under its own id",
         Auth::SignJwt(foreign, Auth::KeySet::Thumbprint(foreign), claims)},
        {"alg none", part({{"alg", "none"}, {"kid", kid}}) + "." + part(claims) + "."},
    };
    for (const auto& [name, token] : forged) {
        Answer a = service.Call("accounts:lookup", {{"idToken", token}});
        EXPECT_EQ(a.status, 400) << name;
        // The caller gets one message for every kind of forgery and doesn't learn which check
        // failed.
        EXPECT_EQ(a.Message(), "INVALID_ID_TOKEN") << name;
    }
    // The same claims with our audience swapped are refused too.
    Json otherAudience = jwt->claims;
    otherAudience["aud"] = "someone-else";
    auto key = Auth::RsaKey::Generate();
    EXPECT_EQ(service.Call("accounts:lookup", {{"idToken", Auth::SignJwt(key, kid, otherAudience)}})
                  .Message(),
              "INVALID_ID_TOKEN");
}

TEST(IdentityTokensTest, RotatedKeysSignNewTokensWhileOldOnesStayValidUntilTheyExpire) {
    IdentityTestServer service;
    Session s = SignUp(service);
    std::string oldKid = Auth::Jwt::Parse(s.idToken)->header["kid"];

    service.Server().Keys()->Rotate();
    Session later = SignUp(service);
    std::string newKid = Auth::Jwt::Parse(later.idToken)->header["kid"];
    EXPECT_NE(newKid, oldKid);

    Answer jwks = HttpGet(service.Url("/v1/jwks"));
    ASSERT_EQ(jwks.status, 200);
    auto published = Auth::KeySet::Parse(jwks.text);
    ASSERT_TRUE(published);
    // The newest key comes first. The old one stays published because s.idToken, still within its
    // hour, was signed with it, and the lookup below depends on that.
    EXPECT_EQ(published->KeyIds(), (std::vector<std::string>{newKid, oldKid}));
    EXPECT_EQ(service.Call("accounts:lookup", {{"idToken", s.idToken}}).status, 200);

    // Passes the 3600 second life of the last ID token the old key signed, with 300 seconds on
    // top, so nobody holds a valid token that still needs that key.
    service.Advance(3600 + 300);
    Answer refreshed = service.Refresh(later.refreshToken);  // signing also retires old keys
    ASSERT_EQ(refreshed.status, 200);
    // Only the key made by Rotate is left. It is younger than a week, so the refresh signed with
    // it and made no new one.
    EXPECT_EQ(Auth::KeySet::Parse(HttpGet(service.Url("/v1/jwks")).text)->KeyIds(),
              std::vector<std::string>{newKid});
}

TEST(IdentityTokensTest, KeysRotateOnTheirOwnAfterAWeek) {
    IdentityTestServer service;
    std::string before = Auth::Jwt::Parse(SignUp(service).idToken)->header["kid"];
    // One second short of 604,800, the length of a week. The sign-up here must still use the first
    // key, and the one after the next second a new key, which pins the limit exactly.
    service.Advance(7 * 86'400 - 1);
    EXPECT_EQ(Auth::Jwt::Parse(SignUp(service).idToken)->header["kid"], before);
    service.Advance(1);
    std::string after = Auth::Jwt::Parse(SignUp(service).idToken)->header["kid"];
    EXPECT_NE(after, before);
    // The first key signed a token only one second earlier, so it has to stay published behind the
    // new one.
    EXPECT_EQ(service.Server().PublicKeys().KeyIds(), (std::vector<std::string>{after, before}));
}

TEST(IdentityTokensTest, ABrokenKeyFileStopsTheStartWithItsName) {
    Store::Testing::TempFolder folder;
    std::filesystem::create_directories(folder.path() + "/identity-keys");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the server reads the folder.
    std::ofstream(folder.path() + "/identity-keys/1800000000-abc.key.pem") << "not a key";
    IdentityServerOptions options = IdentityTestServer::Defaults();
    options.dataFolder = folder.path();
    // Uses the server directly because IdentityTestServer throws when the start fails, and this
    // test needs the error text. A key file that can't be read must stop the start, not be passed
    // over in favour of a fresh key.
    IdentityServer server(options);
    std::string error;
    EXPECT_FALSE(server.Start(error));
    EXPECT_EQ(error, "signing key file is not a private RSA key: 1800000000-abc.key.pem");
}

TEST(IdentityTokensTest, KeysAndUsersPersistInTheDataFolder) {
    Store::Testing::TempFolder folder;
    IdentityServerOptions options = IdentityTestServer::Defaults();
    options.dataFolder = folder.path();
    Session s;
    std::string kid;
    {
        // The inner scope stops and destroys the first service before the second one opens the
        // same folder.
        IdentityTestServer first(options);
        s = SignUp(first);
        // Passing the ID token along links the Google identity to the user who just signed up, so
        // the second service has a link to find as well as a user.
        ASSERT_EQ(
            first
                .Call("accounts:signInWithIdp",
                      {{"idToken", s.idToken},
                       {"postBody", IdentityTestServer::PostBody(
                                        "google.com", first.ProviderToken("google.com", "kept"))}})
                .status,
            200);
        kid = first.Server().PublicKeys().KeyIds().at(0);
    }
    namespace fs = std::filesystem;
    int keyFiles = 0;
    for (const auto& file : fs::directory_iterator(fs::path(folder.path()) / "identity-keys")) {
        ++keyFiles;
        // The file holds a private key, so its permissions must be exactly read and write for the
        // owner: a mask of 0600, with nothing for group or others.
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_EQ(keyFiles, 1);

    // The new service has its own clock, which begins at StartTime again, so the first service's
    // ID token has not expired.
    IdentityTestServer second(options);
    EXPECT_EQ(second.Server().PublicKeys().KeyIds(), std::vector<std::string>{kid});
    // This needs both halves of the folder: the saved key to verify the token and the saved user
    // to answer with.
    Answer user = second.Call("accounts:lookup", {{"idToken", s.idToken}});
    ASSERT_EQ(user.status, 200) << user.text;
    EXPECT_EQ(user.body["users"][0]["providerUserInfo"][0]["federatedId"], "kept");
    EXPECT_EQ(second.Refresh(s.refreshToken).status, 200);
}

TEST(IdentityTokensTest, SignUpsAndSignInsAreLimitedPerAddressPerMinute) {
    IdentityServerOptions options = IdentityTestServer::Defaults();
    options.identity.signUpsPerMinute = 3;
    options.identity.signInsPerMinute = 2;
    IdentityTestServer service(options);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(service.Call("accounts:signUp", Json::object()).status, 200);
    Answer limited = service.Call("accounts:signUp", Json::object());
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.Message(), "TOO_MANY_ATTEMPTS_TRY_LATER");
    // The clock hasn't moved since the first sign-up, so the whole minute is still to wait.
    EXPECT_EQ(limited.retryAfter, "60");

    // Sign-ins are counted apart from sign-ups: two still pass although sign-ups are used up.
    // Sending the same body each time shows that repeated sign-ins of one user count too.
    Json signIn = {{"postBody", IdentityTestServer::PostBody(
                                    "google.com", service.ProviderToken("google.com", "lim"))}};
    EXPECT_EQ(service.Call("accounts:signInWithIdp", signIn).status, 200);
    EXPECT_EQ(service.Call("accounts:signInWithIdp", signIn).status, 200);
    EXPECT_EQ(service.Call("accounts:signInWithIdp", signIn).status, 429);

    // Follows the Retry-After value to the second, and both limits must have cleared by then.
    service.Advance(60);
    EXPECT_EQ(service.Call("accounts:signUp", Json::object()).status, 200);
    EXPECT_EQ(service.Call("accounts:signInWithIdp", signIn).status, 200);
}

TEST(IdentityTokensTest, RefusalsOfTheTransportAndOfBadBodiesHaveTheErrorShape) {
    IdentityServerOptions options = IdentityTestServer::Defaults();
    // With a key set, requests must carry it in the query. The cases that test something else
    // therefore pass the right key, or they would fail for the wrong reason.
    options.identity.apiKey = "public-api-key";
    IdentityTestServer service(options);
    struct Case {
        const char* name;
        Answer answer;
        long status;
        std::string message;
    };
    // The requests are sent while this table is being built, so the loop below only compares
    // answers already received. The oversized body is well-formed JSON, which leaves its length as
    // the only ground for refusal.
    const std::vector<Case> cases = {
        {"unknown path", HttpPost(service.Url("/v1/accounts:nothing?key=public-api-key"), "{}"),
         404, "NOT_FOUND"},
        {"wrong method", HttpGet(service.Url("/v1/accounts:signUp?key=public-api-key")), 405,
         "METHOD_NOT_ALLOWED"},
        {"too large",
         HttpPost(service.Url("/v1/accounts:signUp?key=public-api-key"),
                  "{\"x\": \"" + std::string(40'000, 'a') + "\"}"),
         413, "PAYLOAD_TOO_LARGE"},
        {"not JSON", HttpPost(service.Url("/v1/accounts:signUp?key=public-api-key"), "{nope"), 400,
         "INVALID_JSON_PAYLOAD"},
        {"JSON list", HttpPost(service.Url("/v1/accounts:lookup?key=public-api-key"), "[]"), 400,
         "INVALID_JSON_PAYLOAD"},
        {"no API key", HttpPost(service.Url("/v1/accounts:signUp"), "{}"), 400,
         "API key not valid. Please pass a valid API key."},
        {"wrong API key", HttpPost(service.Url("/v1/accounts:signUp?key=other"), "{}"), 400,
         "API key not valid. Please pass a valid API key."},
        {"password sign-up",
         HttpPost(service.Url("/v1/accounts:signUp?key=public-api-key"),
                  R"({"email": "a@b.test", "password": "x"})"),
         400, "OPERATION_NOT_ALLOWED : Password sign-in is disabled for this project."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.answer.status, c.status) << c.name << ": " << c.answer.text;
        EXPECT_EQ(c.answer.Message(), c.message) << c.name;
        // The error body repeats the HTTP status as a number in its code field.
        EXPECT_EQ(c.answer.body["error"]["code"], c.status) << c.name;
    }
    // An empty body counts as a request without fields, unlike "{nope", and signs up an anonymous
    // user.
    EXPECT_EQ(HttpPost(service.Url("/v1/accounts:signUp?key=public-api-key"), "").status, 200);
}

TEST(IdentityTokensTest, ProvidersThatAreNotSwitchedOnAreRefused) {
    IdentityServerOptions options = IdentityTestServer::Defaults();
    options.developmentProviders = {"google.com"};
    IdentityTestServer service(options);
    // Only Google has a development provider here, so it mints the token for every case.
    // ProviderToken would throw for the other two before a request was sent.
    auto google = service.Server().Development("google.com");
    for (const char* provider : {"facebook.com", "apple.com"}) {
        Answer a = service.Call(
            "accounts:signInWithIdp",
            {{"postBody", IdentityTestServer::PostBody(provider, google->MintToken("x"))}});
        EXPECT_EQ(a.Message(),
                  "OPERATION_NOT_ALLOWED : The identity provider configuration is not found.")
            << provider;
    }
    // The development sign-in page of a provider that is off must not exist either.
    EXPECT_EQ(HttpGet(service.Url("/dev/apple.com/authorize")).status, 404);
}

TEST(IdentityTokensTest, NoTokenReachesTheLog) {
    // Capturing starts before the service does, so the messages of its start are checked as well.
    Engine::LogCapture log;
    IdentityServerOptions options = IdentityTestServer::Defaults();
    // Defaults turns request logging off. It has to be on here, or the request lines would never
    // be searched.
    options.logRequests = true;
    IdentityTestServer service(options);
    Session s = SignUp(service);
    Answer refreshed = service.Refresh(s.refreshToken);
    service.Refresh(s.refreshToken);  // a replay is logged as a warning
    std::vector<std::string> secrets = {s.idToken, s.refreshToken, refreshed.body["refresh_token"],
                                        refreshed.body["id_token"]};
    // With nothing captured the loops below would pass without checking anything.
    ASSERT_FALSE(log.Entries().empty());
    // Looks for the first 20 characters of each token, so a shortened token in the log is caught
    // too. An empty secret would be found in any entry, so a failed sign-up can't make this pass.
    for (const auto& entry : log.Entries())
        for (const auto& secret : secrets)
            EXPECT_EQ(entry.text.find(secret.substr(0, 20)), std::string::npos) << entry.text;
}

}  // namespace
}  // namespace Services::Identity::Testing
