// The identity operations over HTTP: sign-up, lookup, provider sign-in and linking, unlinking,
// sign-out, and the refusals of each.

#include <gtest/gtest.h>

#include "common/auth/Crypto.h"
#include "common/auth/JwtVerifier.h"
#include "tests/services/identity/IdentityTestServer.h"

namespace Services::Identity::Testing {
namespace {

// Signs users up and in through the service's HTTP operations and reads the result back by lookup
// or by verifying the token. The tests share one service and its clock, so provider user ids must
// differ between tests wherever a new user is expected.
class IdentityAccountsTest : public ::testing::Test {
  protected:
    struct Session {
        std::string localId, idToken, refreshToken;
    };

    // Makes an anonymous user. It returns a value, so it cannot use ASSERT; on a missing field the
    // session holds an empty string and the calling test goes on.
    Session SignUp() {
        Answer a = _service.Call("accounts:signUp", Json::object());
        EXPECT_EQ(a.status, 200) << a.text;
        return {a.body.value("localId", ""), a.body.value("idToken", ""),
                a.body.value("refreshToken", "")};
    }

    // Signs in with a freshly made provider token, or links the provider to an existing user when
    // linkTo holds that user's ID token. Returns the answer unchecked, since several tests expect
    // a refusal.
    Answer SignIn(const std::string& providerId, const std::string& userId,
                  const std::string& linkTo = {}) {
        // Only apple.com gets a nonce here. The token carries its SHA-256 hash while the post body
        // carries the raw value, so the service can hash the one and compare it with the other.
        std::string rawNonce = providerId == "apple.com" ? "raw-nonce-" + userId : "";
        std::string token = _service.ProviderToken(
            providerId, userId, rawNonce.empty() ? "" : Auth::Sha256Hex(rawNonce));
        Json body = {{"postBody", IdentityTestServer::PostBody(providerId, token, rawNonce)},
                     {"requestUri", "http://localhost"},
                     {"returnSecureToken", true}};
        // Left out when empty, because the presence of an ID token is what turns a sign-in into a
        // link.
        if (!linkTo.empty()) body["idToken"] = linkTo;
        return _service.Call("accounts:signInWithIdp", body);
    }

    Json LookupUser(const std::string& idToken) {
        Answer a = _service.Call("accounts:lookup", {{"idToken", idToken}});
        EXPECT_EQ(a.status, 200) << a.text;
        return a.body["users"][0];
    }

    // Keeps the order of the answer, so comparisons with a list also check the order.
    static std::vector<std::string> ProviderIds(const Json& user) {
        std::vector<std::string> ids;
        for (const auto& p : user["providerUserInfo"])
            ids.push_back(p["providerId"]);
        return ids;
    }

    // Checks a token as a separate service would, using the published keys and the expected issuer
    // and audience. It takes the identity service's clock because tests move that clock ahead of
    // real time.
    Auth::VerifiedToken Verify(const std::string& idToken) {
        Auth::VerifierOptions options;
        options.issuers = {"mirefall-identity"};
        options.audiences = {"mirefall"};
        options.clock = _service.Clock();
        return Auth::JwtVerifier(options, _service.Server().PublicKeyLookup()).Verify(idToken);
    }

    static void SetUpTestSuite() { _shared = std::make_unique<IdentityTestServer>(); }
    static void TearDownTestSuite() { _shared.reset(); }

    // One service for the suite (key generation is slow under the sanitizers); every test
    // makes its own users and only moves the clock forward.
    static inline std::unique_ptr<IdentityTestServer> _shared;
    // Bound when the fixture object is built, which happens after SetUpTestSuite has filled
    // _shared. TearDownTestSuite frees the service only after the last test's fixture is gone.
    IdentityTestServer& _service = *_shared;
};

TEST_F(IdentityAccountsTest, AnonymousSignUpGivesAVerifiableOneHourTokenForANewUser) {
    Answer a = _service.Call("accounts:signUp", {{"returnSecureToken", true}});
    ASSERT_EQ(a.status, 200) << a.text;
    // A string in the answer, while the token's exp and iat are numbers; their difference must
    // come to the same 3600 seconds.
    EXPECT_EQ(a.body["expiresIn"], "3600");
    EXPECT_EQ(a.body["kind"], "identitytoolkit#SignupNewUserResponse");
    std::string localId = a.body["localId"];
    EXPECT_GE(localId.size(), 20u);
    EXPECT_GE(a.body["refreshToken"].get<std::string>().size(), 40u);

    auto token = Verify(a.body["idToken"]);
    ASSERT_TRUE(token.Ok()) << Auth::ToText(token.error);
    EXPECT_EQ(token.Subject(), localId);
    EXPECT_EQ(token.claims["exp"].get<int64_t>() - token.claims["iat"].get<int64_t>(), 3600);
    // An anonymous token names its provider twice, at the top level and under firebase; a token
    // from a Google sign-in has only the second.
    EXPECT_EQ(token.claims["provider_id"], "anonymous");
    EXPECT_EQ(token.claims["firebase"]["sign_in_provider"], "anonymous");

    Json user = LookupUser(a.body["idToken"]);
    EXPECT_EQ(user["localId"], localId);
    EXPECT_TRUE(user["isAnonymous"].get<bool>());
    EXPECT_TRUE(user["providerUserInfo"].empty());

    // A second sign-up with no credentials must not reach the first user.
    EXPECT_NE(SignUp().localId, localId);
}

TEST_F(IdentityAccountsTest, ProviderSignInMakesOneUserPerCredential) {
    Answer first = SignIn("google.com", "g-1");
    ASSERT_EQ(first.status, 200) << first.text;
    EXPECT_TRUE(first.body["isNewUser"].get<bool>());
    EXPECT_EQ(first.body["providerId"], "google.com");
    EXPECT_EQ(first.body["federatedId"], "g-1");
    EXPECT_EQ(first.body["email"], "g-1@example.test");

    // SignIn makes a new token each time, so the user is recognised by provider and user id, here
    // google.com and g-1, and not by the token itself.
    Answer again = SignIn("google.com", "g-1");
    ASSERT_EQ(again.status, 200) << again.text;
    EXPECT_FALSE(again.body["isNewUser"].get<bool>());
    EXPECT_EQ(again.body["localId"], first.body["localId"]);

    Json user = LookupUser(again.body["idToken"]);
    EXPECT_FALSE(user["isAnonymous"].get<bool>());
    EXPECT_EQ(ProviderIds(user), std::vector<std::string>{"google.com"});
    auto token = Verify(again.body["idToken"]);
    EXPECT_EQ(token.claims["firebase"]["sign_in_provider"], "google.com");
    // Identities map a provider to a list of its user ids, hence the index 0.
    EXPECT_EQ(token.claims["firebase"]["identities"]["google.com"][0], "g-1");
    EXPECT_FALSE(token.claims.contains("provider_id"));
}

TEST_F(IdentityAccountsTest, LinkingAddsProvidersToTheSignedInUser) {
    Session guest = SignUp();
    for (const char* provider : {"facebook.com", "google.com", "apple.com"}) {
        // The guest's first ID token is used for every link, so linking must not make it invalid.
        // Each provider gets its own user id, such as "u-google.com".
        Answer linked = SignIn(provider, std::string("u-") + provider, guest.idToken);
        ASSERT_EQ(linked.status, 200) << provider << ": " << linked.text;
        EXPECT_EQ(linked.body["localId"], guest.localId);
    }
    Json user = LookupUser(guest.idToken);
    // The providers come back in alphabetical order, not in the order facebook, google, apple in
    // which they were linked.
    EXPECT_EQ(ProviderIds(user),
              (std::vector<std::string>{"apple.com", "facebook.com", "google.com"}));

    // Linking what is already linked here changes nothing and succeeds.
    Answer relink = SignIn("google.com", "u-google.com", guest.idToken);
    EXPECT_EQ(relink.status, 200) << relink.text;
    // Signing in with a linked provider reaches the same user.
    EXPECT_EQ(SignIn("apple.com", "u-apple.com").body["localId"], guest.localId);
}

TEST_F(IdentityAccountsTest, LinkingACredentialOfAnotherUserIsRefusedWithItsOwnMessage) {
    Answer owner = SignIn("google.com", "taken");
    ASSERT_EQ(owner.status, 200);
    Session guest = SignUp();

    // The guest has no Google identity yet, so the only obstacle is that "taken" belongs to the
    // owner.
    Answer refused = SignIn("google.com", "taken", guest.idToken);
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.Message(), "FEDERATED_USER_ID_ALREADY_LINKED");
    // A refusal must leave both sides as they were: the guest gains nothing and the owner keeps
    // the credential.
    EXPECT_TRUE(ProviderIds(LookupUser(guest.idToken)).empty());
    EXPECT_EQ(ProviderIds(LookupUser(owner.body["idToken"])),
              std::vector<std::string>{"google.com"});

    // A second identity of a provider the user already has is a different refusal.
    Answer second = SignIn("google.com", "other", owner.body["idToken"]);
    EXPECT_EQ(second.Message(), "PROVIDER_ALREADY_LINKED");
}

TEST_F(IdentityAccountsTest, UnlinkRemovesOnlyLinkedProvidersAndAllOrNothing) {
    Session guest = SignUp();
    ASSERT_EQ(SignIn("facebook.com", "fb-1", guest.idToken).status, 200);

    Answer notLinked = _service.Call(
        "accounts:update", {{"idToken", guest.idToken}, {"deleteProvider", {"apple.com"}}});
    EXPECT_EQ(notLinked.status, 400);
    EXPECT_EQ(notLinked.Message(), "NO_SUCH_PROVIDER");
    // facebook.com is linked and apple.com is not. The lookup that follows shows facebook.com
    // still in place, so the whole list is checked before any provider is removed.
    Answer mixed = _service.Call(
        "accounts:update",
        {{"idToken", guest.idToken}, {"deleteProvider", {"facebook.com", "apple.com"}}});
    EXPECT_EQ(mixed.Message(), "NO_SUCH_PROVIDER");
    EXPECT_EQ(ProviderIds(LookupUser(guest.idToken)), std::vector<std::string>{"facebook.com"});

    Answer unlinked = _service.Call(
        "accounts:update", {{"idToken", guest.idToken}, {"deleteProvider", {"facebook.com"}}});
    ASSERT_EQ(unlinked.status, 200) << unlinked.text;
    EXPECT_TRUE(unlinked.body["providerUserInfo"].empty());
    // With its last provider gone the user counts as anonymous again, and the new token must say
    // so as well.
    EXPECT_EQ(Verify(unlinked.body["idToken"]).claims["provider_id"], "anonymous");
    EXPECT_TRUE(LookupUser(guest.idToken)["isAnonymous"].get<bool>());

    // The credential is free again: signing in with it makes a new user.
    Answer fresh = SignIn("facebook.com", "fb-1");
    EXPECT_TRUE(fresh.body["isNewUser"].get<bool>());
    // The guest still exists, so the freed credential must not lead back to it.
    EXPECT_NE(fresh.body["localId"], guest.localId);
}

TEST_F(IdentityAccountsTest, ProviderCredentialsAreCheckedBeforeAnythingChanges) {
    Session guest = SignUp();
    // A valid Google token that a case below presents as facebook.com: a good signature is not
    // enough, the token must come from the provider named.
    std::string good = _service.ProviderToken("google.com", "g-9");
    std::string appleNonce = Auth::Sha256Hex("the-raw-nonce");
    // Holds only the hash of the nonce. Sending that hash back as the raw value must fail, because
    // the service hashes what it receives.
    std::string apple = _service.ProviderToken("apple.com", "a-9", appleNonce);
    struct Case {
        const char* name;
        std::string postBody;
        std::string message;  // start of the expected message
    };
    const std::vector<Case> cases = {
        {"no post body", "", "MISSING_OR_INVALID_POST_BODY"},
        {"unknown provider", "id_token=x&providerId=example.com", "INVALID_PROVIDER_ID"},
        {"garbage token", "id_token=abc&providerId=google.com", "INVALID_IDP_RESPONSE"},
        {"no token", "providerId=google.com", "INVALID_IDP_RESPONSE"},
        {"token of another provider", IdentityTestServer::PostBody("facebook.com", good),
         "INVALID_IDP_RESPONSE"},
        {"apple without its raw nonce", IdentityTestServer::PostBody("apple.com", apple),
         "MISSING_OR_INVALID_NONCE"},
        {"apple with another raw nonce",
         IdentityTestServer::PostBody("apple.com", apple, "not-the-raw-nonce"),
         "MISSING_OR_INVALID_NONCE"},
        {"apple with the hash instead of the raw nonce",
         IdentityTestServer::PostBody("apple.com", apple, appleNonce), "MISSING_OR_INVALID_NONCE"},
    };
    for (const Case& c : cases) {
        // The guest's ID token goes with every case, so a credential taken by mistake would show
        // up in the guest's provider list after the loop.
        Answer a = _service.Call("accounts:signInWithIdp",
                                 {{"postBody", c.postBody}, {"idToken", guest.idToken}});
        EXPECT_EQ(a.status, 400) << c.name;
        // Compares only the start, since detail may follow the code, as in "INVALID_IDP_RESPONSE :
        // token expired".
        EXPECT_EQ(a.Message().rfind(c.message, 0), 0u) << c.name << ": " << a.Message();
    }
    EXPECT_TRUE(ProviderIds(LookupUser(guest.idToken)).empty());
    // The same Apple token works with the right raw nonce, so the nonce caused the refusals above,
    // and those failed attempts did not use the token up.
    Answer right = _service.Call(
        "accounts:signInWithIdp",
        {{"postBody", IdentityTestServer::PostBody("apple.com", apple, "the-raw-nonce")}});
    EXPECT_EQ(right.status, 200) << right.text;
}

TEST_F(IdentityAccountsTest, ProviderTokensExpire) {
    std::string token = _service.ProviderToken("google.com", "late");
    // The shared clock moves 661 seconds forward and stays there. Other tests are unaffected
    // because they make their tokens after it has moved.
    _service.Advance(601 + 60);
    Answer a = _service.Call("accounts:signInWithIdp",
                             {{"postBody", IdentityTestServer::PostBody("google.com", token)}});
    EXPECT_EQ(a.Message(), "INVALID_IDP_RESPONSE : token expired");
}

TEST_F(IdentityAccountsTest, SignOutRevokesTheRefreshTokensAndEarlierIdTokens) {
    Session s = SignUp();
    // Refreshing gives the user another refresh token, so the test can sign out with one and check
    // that the other is revoked too.
    Answer refreshed = _service.Refresh(s.refreshToken);
    ASSERT_EQ(refreshed.status, 200);
    // Puts the sign-out at a later second than the tokens, whose times are in whole seconds.
    _service.Advance(5);

    // An expired ID token must not keep the player from signing out: the refresh token will do.
    Answer out =
        _service.Call("accounts:signOut", {{"refreshToken", refreshed.body["refresh_token"]}});
    ASSERT_EQ(out.status, 200) << out.text;
    EXPECT_EQ(out.body["localId"], s.localId);

    // The very token that signed out is spent as well.
    EXPECT_EQ(_service.Refresh(refreshed.body["refresh_token"]).Message(), "INVALID_REFRESH_TOKEN");
    // The ID token is only seconds into its one-hour life, so this refusal comes from the sign-out
    // and not from its age.
    EXPECT_EQ(_service.Call("accounts:lookup", {{"idToken", s.idToken}}).Message(),
              "TOKEN_EXPIRED");

    // The original refresh token was never sent to sign-out, yet it is refused: signing out covers
    // all of the user's sessions here.
    Answer again = _service.Call("accounts:signOut", {{"refreshToken", s.refreshToken}});
    EXPECT_EQ(again.Message(), "INVALID_REFRESH_TOKEN");
    EXPECT_EQ(_service.Call("accounts:signOut", Json::object()).Message(), "MISSING_ID_TOKEN");
}

TEST_F(IdentityAccountsTest, OperationsThatNeedAnIdTokenRefuseMissingBrokenAndExpiredOnes) {
    Session s = SignUp();
    // The same three refusals must hold for each operation: no token, a token shaped like a JWT
    // with nothing valid in it, and a number in place of a string, which counts as missing.
    for (const char* operation : {"accounts:lookup", "accounts:update", "accounts:signOut"}) {
        EXPECT_EQ(_service.Call(operation, Json::object()).Message(), "MISSING_ID_TOKEN")
            << operation;
        EXPECT_EQ(_service.Call(operation, {{"idToken", "a.b.c"}}).Message(), "INVALID_ID_TOKEN")
            << operation;
        EXPECT_EQ(_service.Call(operation, {{"idToken", 42}}).Message(), "MISSING_ID_TOKEN")
            << operation;
    }
    // ID tokens last 3600 seconds, so this one is 30 seconds past its end.
    _service.Advance(3600 + 30);
    EXPECT_EQ(_service.Call("accounts:lookup", {{"idToken", s.idToken}}).Message(),
              "TOKEN_EXPIRED");
    Answer link = SignIn("google.com", "late-link", s.idToken);
    EXPECT_EQ(link.Message(), "TOKEN_EXPIRED");
    // The refused link must leave no trace: had it stored the credential, this sign-in would find
    // an existing user.
    EXPECT_TRUE(SignIn("google.com", "late-link").body["isNewUser"].get<bool>());
}

}  // namespace
}  // namespace Services::Identity::Testing
