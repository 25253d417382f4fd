// The account rules over the real identity and web services, both started here on loopback
// with stores of their own: the web service trusts the identity service's keys in-process, and
// the identity service's development stand-in for Google mints the provider tokens.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "common/auth/SharedKeySet.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "engine/platform/settings/SettingsStores.h"
#include "game/account/AccountManager.h"
#include "game/account/CorvaneFirebaseAuthManager.h"
#include "game/account/IdentityServiceAdapter.h"
#include "services/identity/IdentityServer.h"
#include "services/web/WebServer.h"
#include "tests/game/backend/api/BackendRig.h"
#include "tests/game/backend/api/LocalWebService.h"

using namespace Corvane;

namespace {

// The desktop provider screen, answered by the development provider for a chosen user.
class DevelopmentSignIn : public SDK::ProviderSignIn {
  public:
    // Keeps only a reference, so the identity server has to outlive this screen; in the fixture
    // below, members are destroyed in reverse order, so providers goes before identityServer.
    explicit DevelopmentSignIn(Services::Identity::IdentityServer& server) : _server(server) {}
    // Sign-ins use this one user until a test changes it, which is how two different guests come
    // to offer the same Google account.
    std::string userId = "google-user-1";
    void SignIn(const std::string& providerId, const std::string& nonce, bool, Done done) override {
        Outcome o;
        // Null for a provider that was not listed in developmentProviders. That is reported as a
        // Failed outcome through the same callback, so the caller still gets its answer.
        auto provider = _server.Development(providerId);
        if (!provider) {
            o.kind = SDK::IdentityResult::Kind::Failed;
            o.message = providerId + " is not switched on";
            return done(o);
        }
        o.kind = SDK::IdentityResult::Kind::Success;
        o.credential.providerId = providerId;
        // The caller's nonce goes into the minted token, tying the token to this one sign-in
        // request.
        o.credential.idToken = provider->MintToken(userId, "Dev Player", "", nonce);
        done(o);
    }

  private:
    Services::Identity::IdentityServer& _server;
};

// Runs the account manager against two live servers. SetUp builds in dependency order: identity
// server, web service trusting its keys, the CorvaneAPI component, then the identity client that
// borrows its HTTP client. BackendTest::Start is not called, so the common services and the api
// object are made here instead.
class RealServicesTest : public BackendRig::BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        Services::Identity::IdentityServerOptions io;
        // The one provider DevelopmentSignIn can answer for; with this list empty, its SignIn
        // would end as Failed.
        io.developmentProviders = {"google.com"};
        io.logRequests = false;
        io.threads = 2;
        identityServer = std::make_unique<Services::Identity::IdentityServer>(io);
        std::string error;
        ASSERT_TRUE(identityServer->Start(error)) << error;

        // LocalWebService::Start also installs the client settings with the port the service was
        // given, so it runs before the CorvaneAPI component is created.
        web = BackendRig::LocalWebService::Start(
            (settings.folder() / "web").string(),
            std::make_shared<Auth::SharedKeySet>(identityServer->PublicKeys()));
        ASSERT_NE(web, nullptr);

        Core::UiPrefabs::CreateCommonServices();
        auto* object = Engine::GameObject::Create("CorvaneAPI");
        Engine::DontDestroyOnLoad(object);
        api = object->AddComponent<SDK::CorvaneAPI>();
        // Needs api and identityServer, since it takes the HTTP client from one and the base
        // address from the other.
        Connect();
        manager = SDK::AccountManager::Instance();
        Frames(2);
    }
    void TearDown() override {
        // The identity client uses the web-service client's HTTP client: it goes first.
        SDK::CorvaneFirebaseAuthManager::Instance()->SetClients(nullptr, nullptr);
        identity.reset();
        // A failed assertion in SetUp leaves before the later members are made, yet TearDown still
        // runs, hence the null checks.
        if (web) web->Stop();
        if (identityServer) identityServer->Stop();
        BackendTest::TearDown();
    }
    // A fresh identity client over the kept user, as a new run of the game makes one.
    void Connect() {
        // The user survives from one Connect to the next because both clients are given the same
        // Main settings store; nothing is handed over in memory.
        identity = std::make_shared<SDK::IdentityServiceAdapter>(
            api->http(), Engine::SettingsStores::Current().Main(), identityServer->BaseUrl());
        providers = std::make_shared<DevelopmentSignIn>(*identityServer);
        SDK::CorvaneFirebaseAuthManager::Instance()->SetClients(identity, providers);
    }
    // Turns a callback-style AccountManager call into a blocking one by running frames until the
    // answer arrives. Without an answer the test fails and the status is -1, which matches none of
    // the expected codes.
    Core::GenericJson Await(void (SDK::AccountManager::*call)(SDK::AccountManager::Callback)) {
        std::optional<Core::GenericJson> result;
        (manager->*call)([&](const Core::GenericJson& r) { result = r; });
        EXPECT_TRUE(Until([&] { return result.has_value(); }, 20.0));
        return result.value_or(Core::GenericJson{-1, "no answer", ""});
    }
    // Success carries no status of its own, so it is written down as 200 and refusals keep the
    // status from the error. One number can then be compared for both outcomes.
    int NameStatus(const std::string& name) {
        std::optional<int> status;
        api->UpdateProfileName(
            name, [&](bool) { status = 200; },
            [&](const Core::GenericJson& e) { status = e.status; });
        EXPECT_TRUE(Until([&] { return status.has_value(); }, 20.0));
        return status.value_or(-1);
    }

    std::unique_ptr<Services::Identity::IdentityServer> identityServer;
    std::unique_ptr<Services::Web::WebServer> web;
    std::shared_ptr<SDK::IdentityServiceAdapter> identity;
    std::shared_ptr<DevelopmentSignIn> providers;
    // Borrowed from AccountManager::Instance, not owned by the fixture.
    SDK::AccountManager* manager = nullptr;
};

TEST_F(RealServicesTest, AGuestSignsInRegistersAndNamesItself) {
    EXPECT_EQ(Await(&SDK::AccountManager::SignInAsGuest).status, 200);
    EXPECT_FALSE(SDK::AccountManager::GameToken().empty());
    EXPECT_EQ(Await(&SDK::AccountManager::UpdateGameAccountDetails).status, 200);
    ASSERT_TRUE(manager->accountDetails.has_value());
    EXPECT_FALSE(manager->IsNameUpdated());

    // The refused names come first: neither may rename the account, and only the last entry leaves
    // the name that the checks after the loop read.
    struct Case {
        std::string name;
        int status;
    } cases[] = {{"AB", 410}, {"BAD NAME!", 412}, {"GHOSTLY", 200}};
    for (const auto& c : cases)
        EXPECT_EQ(NameStatus(c.name), c.status) << c.name;
    EXPECT_TRUE(manager->IsNameUpdated());
    EXPECT_EQ(manager->accountDetails->username, "GHOSTLY");

    // A second player cannot take the name.
    identity->SignOut();
    // The identity client's sign-out is paired with emptying the game token kept in PlayerPrefs,
    // so the next guest does not start with the first player's token.
    Engine::PlayerPrefs::SetString("Token", "");
    EXPECT_EQ(Await(&SDK::AccountManager::SignInAsGuest).status, 200);
    EXPECT_EQ(NameStatus("GHOSTLY"), 411);
}

TEST_F(RealServicesTest, AReturningPlayerKeepsTheIdentityAndGetsAFreshToken) {
    EXPECT_EQ(Await(&SDK::AccountManager::SignInAsGuest).status, 200);
    // Copied into a string because Connect replaces the client it is read from.
    std::string uid = identity->CurrentUser()->uid;
    Connect();  // the next run
    ASSERT_TRUE(identity->CurrentUser().has_value());
    EXPECT_EQ(identity->CurrentUser()->uid, uid);
    std::optional<SDK::IdentityResult> token;
    identity->GetIdToken(true, [&](const SDK::IdentityResult& r) { token = r; });
    ASSERT_TRUE(Until([&] { return token.has_value(); }, 20.0));
    EXPECT_TRUE(token->ok()) << token->message;
    // The registration trades the fresh token for a game token of the same account.
    EXPECT_EQ(Await(&SDK::AccountManager::SignUpForGameToken).status, 200);
    EXPECT_EQ(Await(&SDK::AccountManager::UpdateGameAccountDetails).status, 200);
}

TEST_F(RealServicesTest, LinkingGoogleThroughTheDevelopmentProviderAnd460WhenOwnedElsewhere) {
    EXPECT_EQ(Await(&SDK::AccountManager::SignInAsGuest).status, 200);
    std::string first = identity->CurrentUser()->uid;
    EXPECT_EQ(Await(&SDK::AccountManager::SignInWithGoogle).status, 200);
    EXPECT_TRUE(manager->LinkedWithGoogle());
    // Linking adds Google to the guest's own identity: the uid stays the same instead of changing
    // to a separate Google user.
    EXPECT_EQ(identity->CurrentUser()->uid, first);

    // Another guest tries the same Google account.
    identity->SignOut();
    EXPECT_EQ(Await(&SDK::AccountManager::SignInAsGuest).status, 200);
    EXPECT_NE(identity->CurrentUser()->uid, first);
    // The provider still signs in as google-user-1, now linked to the first uid, so the answer is
    // 460 and the second guest stays unlinked.
    EXPECT_EQ(Await(&SDK::AccountManager::SignInWithGoogle).status, 460);
    EXPECT_FALSE(manager->LinkedWithGoogle());

    // The second account has no Google to unlink.
    EXPECT_EQ(Await(&SDK::AccountManager::UnbindGoogle).status, 400);
}

}  // namespace
