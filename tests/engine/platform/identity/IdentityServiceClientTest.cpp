// The identity client against the real service, started here on loopback: the HTTP client is
// polled as the main loop would poll it, and callbacks arrive from those polls.

#include "engine/platform/identity/IdentityServiceClient.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "common/auth/Crypto.h"
#include "tests/services/identity/IdentityTestServer.h"
#include "tests/services/store/TestPostgres.h"

namespace Engine {
namespace {

using Services::Identity::Testing::IdentityTestServer;

// Each test gets a fresh fixture, so its folder, service and HTTP client start out empty. Members
// are destroyed in reverse order, which takes down the HTTP client before the service and the
// service before the folder. Stores and clients are locals of a test and are gone before all
// three.
class IdentityServiceClientTest : public ::testing::Test {
  protected:
    // The wait loops count polls, not time, so this wait per poll decides how long they can last
    // before giving up.
    IdentityServiceClientTest() { _http.SetPollWait(20); }

    // Every call builds a new store over the same two files, so a second store knows only what an
    // earlier one has written to disk. The tests use this both to play a restart and to check what
    // was saved.
    std::unique_ptr<SettingsStore> OpenStore() {
        return std::make_unique<SettingsStore>(
            std::filesystem::path(_folder.path()) / "identity.prefs", SettingsProtection::Signed,
            std::filesystem::path(_folder.path()) / "main.key");
    }

    // The store is passed by reference, so a test declares it before the client to have it
    // destroyed after.
    std::unique_ptr<IdentityServiceClient> Client(SettingsStore& store) {
        return std::make_unique<IdentityServiceClient>(
            _http, store, IdentityClientOptions{_service.Url(""), "", 30.0, nullptr});
    }

    // Polls until the operation has called back; fails the test when it never does.
    IdentityResult Wait(const std::function<void(IdentityServiceClient::Done)>& start) {
        // A callback that runs inside start has already filled the result, and the loop then does
        // not poll at all.
        std::optional<IdentityResult> result;
        start([&](const IdentityResult& r) { result = r; });
        for (int i = 0; i < 1000 && !result; ++i)
            _http.Poll();
        EXPECT_TRUE(result) << "no callback";
        // EXPECT_TRUE does not stop the test, so a missing callback still needs a value: a Failed
        // result with code -1 instead of reading an empty optional.
        return result.value_or(IdentityResult{IdentityResult::Kind::Failed, -1, "no callback", ""});
    }

    // Asks the test service for a provider token and puts it in the field that provider uses:
    // accessToken for facebook.com, idToken for the others. The same provider and user name the
    // same outside account again, which the test of a taken credential relies on.
    ProviderCredential Credential(const std::string& providerId, const std::string& user) {
        ProviderCredential c;
        c.providerId = providerId;
        // The apple.com token is made with the SHA-256 of the nonce, while the credential carries
        // the plain "raw", so the two can be matched only by hashing the latter.
        std::string token = _service.ProviderToken(
            providerId, user, providerId == "apple.com" ? Auth::Sha256Hex("raw") : "");
        if (providerId == "facebook.com")
            c.accessToken = token;
        else
            c.idToken = token;
        if (providerId == "apple.com") c.rawNonce = "raw";
        return c;
    }

    Services::Store::Testing::TempFolder _folder;
    IdentityTestServer _service;
    HttpClient _http;
};

TEST_F(IdentityServiceClientTest, AnonymousUserSurvivesARestartAndRefreshesItsToken) {
    std::string uid, firstToken;
    {
        // The inner block ends the first client and store before the second pair is opened, so the
        // user can come back only through the files.
        auto store = OpenStore();
        auto client = Client(*store);
        EXPECT_FALSE(client->CurrentUser());
        IdentityResult r = Wait([&](auto done) { client->SignInAnonymously(done); });
        ASSERT_TRUE(r.ok()) << r.message;
        ASSERT_TRUE(client->CurrentUser());
        uid = client->CurrentUser()->uid;
        firstToken = r.value;
        EXPECT_TRUE(client->CurrentUser()->providers.empty());
        // A cached token is answered at once.
        std::string cached;
        // Operation id 0 means nothing is left running: the callback has already run by the time
        // the call returns, which is why no poll stands before the comparison.
        EXPECT_EQ(client->GetIdToken(false, [&](const IdentityResult& t) { cached = t.value; }),
                  0u);
        EXPECT_EQ(cached, firstToken);
    }
    auto store = OpenStore();
    // Kept to compare with the token on disk after the forced refresh.
    std::string saved = store->GetString(IdentityServiceClient::RefreshTokenKey);
    EXPECT_FALSE(saved.empty());
    auto client = Client(*store);
    ASSERT_TRUE(client->CurrentUser());
    EXPECT_EQ(client->CurrentUser()->uid, uid);

    _service.Advance(10);
    // Passing true asks for a new token even though no request has failed, unlike the cached
    // answer taken with false above.
    IdentityResult token = Wait([&](auto done) { client->GetIdToken(true, done); });
    ASSERT_TRUE(token.ok()) << token.message;
    EXPECT_NE(token.value, firstToken);
    // The service itself says whose token this is, so the refresh is shown to keep the same user
    // and not merely to return another string.
    EXPECT_EQ(
        _service.Call("accounts:lookup", {{"idToken", token.value}}).body["users"][0]["localId"],
        uid);
    // The rotated refresh token was saved before the answer was handed on.
    EXPECT_NE(OpenStore()->GetString(IdentityServiceClient::RefreshTokenKey), saved);
}

TEST_F(IdentityServiceClientTest, LinksUnlinksAndReportsACredentialOfAnotherUser) {
    auto store = OpenStore();
    auto client = Client(*store);
    ASSERT_TRUE(Wait([&](auto done) {
                    // This first user takes the Google account "owner", so that the second user
                    // below finds it in use.
                    client->SignInWithCredential(Credential("google.com", "owner"), done);
                }).ok());
    std::string owner = client->CurrentUser()->uid;
    EXPECT_EQ(client->CurrentUser()->providers, std::vector<std::string>{"google.com"});
    client->SignOut();
    EXPECT_FALSE(client->CurrentUser());

    ASSERT_TRUE(Wait([&](auto done) { client->SignInAnonymously(done); }).ok());
    for (const char* provider : {"facebook.com", "apple.com"}) {
        IdentityResult linked =
            Wait([&](auto done) { client->LinkWithCredential(Credential(provider, "me"), done); });
        EXPECT_TRUE(linked.ok()) << provider << ": " << linked.message;
    }
    // facebook.com was linked first yet apple.com is expected first, so the list does not follow
    // the order of linking.
    EXPECT_EQ(client->CurrentUser()->providers,
              (std::vector<std::string>{"apple.com", "facebook.com"}));

    // The credential is valid, but its account belongs to the user who signed out above. Signing
    // out did not free it.
    IdentityResult taken = Wait(
        [&](auto done) { client->LinkWithCredential(Credential("google.com", "owner"), done); });
    EXPECT_EQ(taken.kind, IdentityResult::Kind::Failed);
    EXPECT_EQ(taken.errorCode, IdentityResult::CredentialInUse);
    EXPECT_EQ(taken.message, "FEDERATED_USER_ID_ALREADY_LINKED");

    IdentityResult unlinked = Wait([&](auto done) { client->Unlink("apple.com", done); });
    ASSERT_TRUE(unlinked.ok()) << unlinked.message;
    EXPECT_EQ(client->CurrentUser()->providers, std::vector<std::string>{"facebook.com"});
    // The second unlink finds apple.com already gone, and the service's own message comes through
    // in the result.
    IdentityResult notLinked = Wait([&](auto done) { client->Unlink("apple.com", done); });
    EXPECT_EQ(notLinked.message, "NO_SUCH_PROVIDER");
    // The list is saved as JSON text. A newly opened store must show the list as it stands after
    // the unlink.
    EXPECT_EQ(OpenStore()->GetString(IdentityServiceClient::ProvidersKey), "[\"facebook.com\"]");
    // The refused link must not have switched the client over to the owner of the credential.
    EXPECT_NE(client->CurrentUser()->uid, owner);
}

TEST_F(IdentityServiceClientTest, ACancelledOperationNeverCallsBack) {
    auto store = OpenStore();
    auto client = Client(*store);
    bool called = false;
    auto op = client->SignInAnonymously([&](const IdentityResult&) { called = true; });
    // The first Cancel ends the operation, so the second finds nothing under that id and returns
    // false.
    EXPECT_TRUE(client->Cancel(op));
    EXPECT_FALSE(client->Cancel(op));
    // Polling on gives a late answer the chance to arrive. It must neither call back nor leave a
    // signed-in user behind.
    for (int i = 0; i < 50; ++i)
        _http.Poll();
    EXPECT_FALSE(called);
    EXPECT_FALSE(client->CurrentUser());
}

TEST_F(IdentityServiceClientTest, ForcedRefreshesAtOnceShareOneRequest) {
    auto store = OpenStore();
    auto client = Client(*store);
    ASSERT_TRUE(Wait([&](auto done) { client->SignInAnonymously(done); }).ok());
    int answered = 0;
    std::string a, b;
    // Both calls are made before any poll, so the first refresh is still under way when the second
    // one asks. Wait cannot be used here because it handles one callback at a time.
    client->GetIdToken(true, [&](const IdentityResult& r) { a = r.value, ++answered; });
    client->GetIdToken(true, [&](const IdentityResult& r) { b = r.value, ++answered; });
    EXPECT_EQ(_http.InFlight(), 1u);
    for (int i = 0; i < 1000 && answered < 2; ++i)
        _http.Poll();
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(a, b);
    // A later refresh must start a request of its own, which shows that the shared one was cleared
    // once it had answered.
    EXPECT_TRUE(Wait([&](auto done) { client->GetIdToken(true, done); }).ok());
}

TEST_F(IdentityServiceClientTest, SignOutRevokesAtTheServiceAndARevokedSignInIsForgotten) {
    auto store = OpenStore();
    auto client = Client(*store);
    ASSERT_TRUE(Wait([&](auto done) { client->SignInAnonymously(done); }).ok());
    // Copied before SignOut, because the token is needed afterwards to ask the service whether it
    // still works.
    std::string refresh = store->GetString(IdentityServiceClient::RefreshTokenKey);
    client->SignOut();
    // The saved user is gone from disk at once, before any poll has let the service answer.
    EXPECT_FALSE(OpenStore()->HasKey(IdentityServiceClient::UidKey));
    // SignOut reports to no callback, so the test polls until its request has left the HTTP
    // client.
    for (int i = 0; i < 1000 && _http.InFlight() > 0; ++i)
        _http.Poll();
    EXPECT_EQ(_service.Refresh(refresh).Message(), "INVALID_REFRESH_TOKEN");
    EXPECT_EQ(Wait([&](auto done) { client->GetIdToken(true, done); }).errorCode,
              IdentityResult::NoSignedInUser);

    // Revoked elsewhere (another device signed out): the next refresh forgets the user here.
    ASSERT_TRUE(Wait([&](auto done) { client->SignInAnonymously(done); }).ok());
    _service.Advance(1);
    // Calling the service directly goes past the client, which still believes its user is signed
    // in.
    _service.Call("accounts:signOut",
                  {{"refreshToken", store->GetString(IdentityServiceClient::RefreshTokenKey)}});
    IdentityResult r = Wait([&](auto done) { client->GetIdToken(true, done); });
    EXPECT_EQ(r.message, "INVALID_REFRESH_TOKEN");
    EXPECT_FALSE(client->CurrentUser());
}

TEST_F(IdentityServiceClientTest, AnUnreachableServiceFailsWithoutLosingTheUser) {
    auto store = OpenStore();
    auto client = Client(*store);
    ASSERT_TRUE(Wait([&](auto done) { client->SignInAnonymously(done); }).ok());
    std::string uid = client->CurrentUser()->uid;
    // This second client shares the store and so starts with the saved user, but its address is a
    // loopback port where no answer is expected. A network failure says nothing about the refresh
    // token, so the user must stay, unlike after INVALID_REFRESH_TOKEN.
    auto offline = std::make_unique<IdentityServiceClient>(
        _http, *store, IdentityClientOptions{"http://127.0.0.1:1", "", 5.0, nullptr});
    IdentityResult r = Wait([&](auto done) { offline->GetIdToken(true, done); });
    EXPECT_EQ(r.errorCode, IdentityResult::NetworkRequestFailed);
    ASSERT_TRUE(offline->CurrentUser());
    EXPECT_EQ(offline->CurrentUser()->uid, uid);
}

}  // namespace
}  // namespace Engine
