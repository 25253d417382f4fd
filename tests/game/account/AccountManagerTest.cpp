/*
 * Drives the account manager against a scripted web server and an in-memory identity service, then
 * checks replies, stored preferences and the requests that went out. A test calls StartAccount,
 * sets the identity's state, starts an operation and pumps frames with Until, RunFor or Frames
 * until the callback has stored its result. Expected tokens can be traced by hand, because the
 * fake identity builds its id token from the uid and Web puts "game-" before it. The last test
 * covers the event registry and the badges that depend on running events.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/platform/settings/PrefsFacade.h"
#include "game/account/AccountManager.h"
#include "game/account/CorvaneFirebaseAuthManager.h"
#include "game/account/GameEventsManager.h"
#include "tests/game/account/FakeIdentity.h"
#include "tests/game/backend/api/BackendRig.h"

using namespace Corvane;
using Tests::TestHttpReply;
using Tests::TestHttpRequest;

namespace {

// The fakes are shared with the auth manager, so a test can change the identity after StartAccount
// and the manager sees the change on its next call.
class AccountManagerTest : public BackendRig::BackendTest {
  protected:
    // The order matters: the server is started first, and the auth manager has its clients before
    // the account manager is first asked for here. The two frames let the new objects settle
    // before a test acts.
    void StartAccount(Tests::TestHttpServer::Handler handler) {
        Start(std::move(handler));
        auth = SDK::CorvaneFirebaseAuthManager::Instance();
        auth->SetClients(identity, providers);
        manager = SDK::AccountManager::Instance();
        Frames(2);
    }
    // Activity log posts are left out, so tests can compare the exact list of account calls
    // without regard to logging.
    std::vector<std::string> Paths() {
        std::vector<std::string> out;
        for (const auto& r : server->requests())
            if (r.path != "/log_player_activity") out.push_back(r.path);
        return out;
    }

    std::shared_ptr<AccountRig::FakeIdentity> identity =
        std::make_shared<AccountRig::FakeIdentity>();
    std::shared_ptr<AccountRig::FakeProviders> providers =
        std::make_shared<AccountRig::FakeProviders>();
    SDK::CorvaneFirebaseAuthManager* auth = nullptr;
    SDK::AccountManager* manager = nullptr;
};

// Registration echoes the token it was sent: "id-token-anon-1" comes back as
// "game-id-token-anon-1". A path not listed here still gets a plain status 200 without data.
TestHttpReply Web(const TestHttpRequest& r) {
    if (r.path == "/account_register")
        return {200,
                R"({"status":200,"data":{"token":"game-)" + r.Field("firebaseAsyncToken") + "\"}}"};
    if (r.path == "/account_detail")
        return {
            200,
            R"({"status":200,"data":{"username":"ANN","nameUpdated":"Y","linkedFirebaseMsg":"Y"}})"};
    return {200, R"({"status":200})"};
}

TEST_F(AccountManagerTest, AGuestSignsInAnonymouslyAndRegistersForAGameToken) {
    StartAccount(Web);
    std::optional<Core::GenericJson> result;
    manager->SignInAsGuest([&](const Core::GenericJson& r) { result = r; });
    ASSERT_TRUE(Until([&] { return result.has_value(); }));
    EXPECT_EQ(result->status, 200);
    // The first anonymous sign-in makes uid "anon-1", whose id token is "id-token-anon-1". The
    // stored value proves that this token went to the service and that the reply was saved.
    EXPECT_EQ(Engine::PlayerPrefs::GetString("Token"), "game-id-token-anon-1");
    EXPECT_TRUE(SDK::AccountManager::HasLoggedIn());
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/account_register"}));
    EXPECT_EQ(server->requests()[0].Field("firebaseAsyncToken"), "id-token-anon-1");
}

TEST_F(AccountManagerTest, AGuestWithAnIdentityAlreadyAnswersAtOnceWithoutARequest) {
    StartAccount(Web);
    identity->user = SDK::IdentityUser{"anon-7", {}};
    int status = -1;
    manager->SignInAsGuest([&](const Core::GenericJson& r) { status = r.status; });
    // Checked before a frame has run, so the callback must come from inside SignInAsGuest. The
    // wait after it catches a request sent late.
    EXPECT_EQ(status, 200);
    RunFor(0.2);
    EXPECT_TRUE(server->requests().empty());
    EXPECT_EQ(identity->signIns, 0);
}

TEST_F(AccountManagerTest, SigningUpWithoutAnIdentityNeverCallsBack) {
    StartAccount(Web);
    bool called = false;
    // A caller that waits for this callback without an identity would wait for ever; the log
    // message is the sign that is left.
    manager->SignUpForGameToken([&](const Core::GenericJson&) { called = true; });
    RunFor(0.2);
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.Contains("This should not be called if firebase user is null"));
}

TEST_F(AccountManagerTest, LinkingACredentialOwnedByAnotherAccountAnswers460AndRegistersNothing) {
    StartAccount(Web);
    identity->user = SDK::IdentityUser{"anon-1", {}};
    // Makes the fake refuse the link with CredentialInUse, which the manager has to turn into
    // status 460.
    identity->ownedElsewhere["google.com"] = "someone-else";
    Engine::PlayerPrefs::SetString("Token", "tok");
    std::optional<Core::GenericJson> result;
    manager->SignInWithGoogle([&](const Core::GenericJson& r) { result = r; });
    ASSERT_TRUE(Until([&] { return result.has_value(); }));
    EXPECT_EQ(result->status, 460);
    RunFor(0.2);
    // With registration ruled out, what remains in the request list is activity logging, so the
    // first entry can be read as such below.
    EXPECT_TRUE(Paths().empty());
    // The Google road always tells the service whether it was linked already.
    auto reqs = server->requests();
    ASSERT_FALSE(reqs.empty());
    EXPECT_EQ(reqs[0].Field("activity_code"), "LinkWithGoogle");
}

TEST_F(AccountManagerTest, LinkingAFreeProviderKeepsTheIdentityAndFetchesAToken) {
    StartAccount(Web);
    identity->user = SDK::IdentityUser{"anon-1", {}};
    std::optional<Core::GenericJson> result;
    manager->SignInWithFacebook([&](const Core::GenericJson& r) { result = r; });
    ASSERT_TRUE(Until([&] { return result.has_value(); }));
    EXPECT_EQ(result->status, 200);
    // Linking adds the provider to the existing user. Signing in with the credential instead would
    // have replaced the uid with "user-facebook.com".
    EXPECT_EQ(identity->user->uid, "anon-1");
    EXPECT_TRUE(manager->LinkedWithFacebook());
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/account_register"}));
}

TEST_F(AccountManagerTest, UnbindingAProviderThatIsNotLinkedAnswers400) {
    StartAccount(Web);
    // One linked provider serves the three cases: Google and Apple must be refused, and Facebook,
    // unbound last, must succeed and leave nothing linked.
    identity->user = SDK::IdentityUser{"anon-1", {"facebook.com"}};
    using Unbind = std::function<void(SDK::AccountManager&, SDK::AccountManager::Callback)>;
    struct Case {
        Unbind unbind;
        int status;
        std::string description;
    } cases[] = {
        {[](auto& m, auto cb) { m.UnbindGoogle(cb); }, 400,
         "Google account not bind with this account"},
        {[](auto& m, auto cb) { m.UnbindApple(cb); }, 400,
         "Apple account not bind with this account"},
        {[](auto& m, auto cb) { m.UnbindFacebook(cb); }, 200, ""},
    };
    for (const auto& c : cases) {
        std::optional<Core::GenericJson> result;
        ASSERT_NE(manager, nullptr);
        c.unbind(*manager, [&](const Core::GenericJson& r) { result = r; });
        ASSERT_TRUE(Until([&] { return result.has_value(); }));
        EXPECT_EQ(result->status, c.status);
        // A description is laid down for refusals alone; the success case leaves its text open.
        if (c.status == 400) {
            EXPECT_EQ(result->description, c.description);
        }
    }
    EXPECT_FALSE(manager->LinkedWithFacebook());
}

TEST_F(AccountManagerTest, AnAccountFetchStoresTheAccountAndResendsARefreshedPushToken) {
    StartAccount(Web);
    Engine::PlayerPrefs::SetString("Token", "tok");
    Engine::PlayerPrefs::SetString("FCMToken", "push-1");
    // The pass without the flag comes first and must send no push token; the pass with it must
    // send "push-1".
    for (bool refresh : {false, true}) {
        Engine::PlayerPrefs::SetBool("FCMTokenIsRefresh", refresh);
        // Requests pile up over both passes, so each pass looks only at those from this index on.
        size_t before = server->requests().size();
        std::optional<Core::GenericJson> result;
        manager->UpdateGameAccountDetails([&](const Core::GenericJson& r) { result = r; });
        ASSERT_TRUE(Until([&] { return result.has_value(); }));
        // The push token may go out after the account callback, so both passes wait before looking
        // for it.
        RunFor(0.2);
        EXPECT_EQ(result->status, 200);
        ASSERT_TRUE(manager->accountDetails.has_value());
        EXPECT_EQ(manager->accountDetails->username, "ANN");
        bool sent = false;
        auto reqs = server->requests();
        for (size_t i = before; i < reqs.size(); ++i)
            if (reqs[i].path == "/link_firebase_messaging")
                sent = reqs[i].Field("fcmId") == "push-1";
        EXPECT_EQ(sent, refresh);
    }
}

TEST_F(AccountManagerTest, LookupsOnTheCachedAccount) {
    StartAccount(Web);
    EXPECT_EQ(manager->ItemQuantity(Core::ItemCategory::None, Core::ItemType::GEMS), 0);
    Core::AccountDetails account;
    account.gemBalance = 5;
    account.coinBalance = 7;
    account.highScore = 30;
    account.playerWeapons = {{Core::WeaponType::EctoBlast, 2, 1, 10, 100}};
    manager->SetAccount(account);
    // The gem balance of 5 does not show in this lookup; AccountGems below is what reads it.
    EXPECT_EQ(manager->ItemQuantity(Core::ItemCategory::None, Core::ItemType::GEMS), 0);
    EXPECT_TRUE(manager->accountDetails->accountItem.has_value());
    // The amount is added, not set: coins go from 7 to 7 + 3 = 10, while type None leaves both
    // balances alone.
    manager->UpdateCurrencyValue(Core::CurrencyType::None, 10);
    manager->UpdateCurrencyValue(Core::CurrencyType::Coins, 3);
    EXPECT_EQ(manager->AccountGems(), 5);
    EXPECT_EQ(manager->AccountCoins(), 10);
    // Cleared so that the emptiness check below covers just the weapon update and the lookup after
    // it.
    log.Clear();
    manager->UpdateWeaponData({Core::WeaponType::EctoBlast, 3, 0, 20, 200});
    EXPECT_EQ(manager->GetThisPlayerWeaponDetails(Core::WeaponType::EctoBlast)->weaponLevel, 3);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_FALSE(manager->IsWeaponUnlocked(Core::WeaponType::LaserBeam));
    EXPECT_TRUE(log.Contains("No weapon of type LaserBeam found in the player account details"));
    // With this flag on, the total goes to the LOCALSCORE preference and the account's high score
    // stays at 30.
    manager->localSaveScore = true;
    manager->SetTotalScore(120);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("LOCALSCORE"), 120);
    EXPECT_EQ(manager->accountDetails->highScore, 30);
}

TEST_F(AccountManagerTest, SignOutCompletesAFrameAfterTheIdentityIsGone) {
    StartAccount(Web);
    identity->user = SDK::IdentityUser{"anon-1", {}};
    Engine::PlayerPrefs::SetString("Token", "tok");
    int done = 0;
    manager->AccountLogOut([&](const Core::GenericJson&) { ++done; });
    // The callback must not run inside AccountLogOut. By the time it does run, one frame later,
    // the token and the cached account have to be gone.
    EXPECT_EQ(done, 0);
    Frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Engine::PlayerPrefs::GetString("Token"), "");
    EXPECT_FALSE(manager->accountDetails.has_value());
}

}  // namespace

namespace {

// The registry creates and owns its handlers through a factory, so the count and the last data are
// static, where a test can read them without holding an instance.
struct CountingHandler : SDK::GameEventBase {
    static inline int made = 0;
    static inline std::string lastData;
    CountingHandler() { ++made; }
    void OnEndGameShowPanel(Engine::GameObject*, const std::string& data) override {
        lastData = data;
    }
};

TEST_F(AccountManagerTest, TheEventRegistryMakesOneHandlerPerRunningType) {
    StartAccount(Web);
    auto* events = SDK::GameEventsManager::Instance();
    // Static, so it would otherwise keep a count from an earlier run in the same process.
    CountingHandler::made = 0;
    auto make = [] { return std::make_unique<CountingHandler>(); };
    // Two entries share one type on purpose: together with the repeated InitOngoingEvents call
    // they must still give a single handler.
    events->gameEventsSO = {{"Medals", Core::GameEventType::MedalEvent, make},
                            {"Medals again", Core::GameEventType::MedalEvent, make}};
    // Being registered is not enough. With no running events, no handler exists for the type.
    events->InitOngoingEvents({});
    EXPECT_EQ(events->GetEventManagerBase(Core::GameEventType::MedalEvent), nullptr);
    std::vector<Core::EventsData> running = {{Core::GameEventType::MedalEvent, "{}"}};
    events->InitOngoingEvents(running);
    events->InitOngoingEvents(running);
    EXPECT_EQ(CountingHandler::made, 1);
    events->OnEndGameShowPanel(nullptr, R"({"medalCount":3})", Core::GameEventType::MedalEvent);
    EXPECT_EQ(CountingHandler::lastData, R"({"medalCount":3})");
    events->OnEndGameShowPanel(nullptr, "x", Core::GameEventType::None);  // nothing to call

    Core::AccountDetails account;
    account.ongoingEventData = running;
    manager->SetAccount(account);
    // Without the batch a badge could wake inside AddComponent, before its eventType is set on the
    // same line.
    rt.BeginBatch();  // as a builder makes them: set up first, awake after
    auto* shown = Engine::GameObject::Create("MedalBadge");
    shown->AddComponent<SDK::SetActiveEventsObj>()->eventType = Core::GameEventType::MedalEvent;
    auto* hidden = Engine::GameObject::Create("OtherBadge");
    hidden->AddComponent<SDK::SetActiveEventsObj>()->eventType = Core::GameEventType::None;
    rt.EndBatch();
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_FALSE(hidden->activeSelf());
}

}  // namespace
