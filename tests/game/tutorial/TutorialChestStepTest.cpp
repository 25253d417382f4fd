// The forced chest step against the real web service, started here on loopback over a fresh
// store with a clock of the test's: the request offers 0 gems while the overlay is in
// FORCED_GACHA_OPEN, and the client follows the service's answer either way.

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <optional>

#include "common/auth/Jwt.h"
#include "common/auth/KeySet.h"
#include "common/auth/RsaKey.h"
#include "common/auth/SharedKeySet.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/backend/api/CorvaneAPI.h"
#include "game/backend/api/CorvaneSettings.h"
#include "game/tutorial/S_TutorialPlugin.h"
#include "game/tutorial/TutorialChestStep.h"
#include "game/tutorial/TutorialOverlayBuilder.h"
#include "game/ui/Messager.h"
#include "game/ui/UiPrefabs.h"
#include "services/web/WebServer.h"
#include "tests/game/backend/api/LocalWebService.h"
#include "tests/game/ui/UiRig.h"

using namespace Corvane;
using Phase = Core::TutorialLocalPhaseTracker;

namespace {

// Every test starts from the same point: a registered player, a chest in slot 0 whose unlocking
// has begun, and the overlay in FORCED_GACHA_OPEN. Answers arrive through callbacks that fill
// optionals, so a test has to run frames until one is set.
class TutorialChestStepTest : public UiRig::UiFrameworkTest {
  protected:
    void SetUp() override {
        UiFrameworkTest::SetUp();
        // The service asks this lambda for the time, so adding to serviceNow moves its clock alone
        // and leaves the client's virtual clock where it was.
        web = BackendRig::LocalWebService::Start((settings.folder() / "web").string(), identityKey,
                                                 [this] { return serviceNow.load(); });
        ASSERT_NE(web, nullptr);
        Core::UiPrefabs::CreateCommonServices();
        auto* object = Engine::GameObject::Create("CorvaneAPI");
        Engine::DontDestroyOnLoad(object);
        api = object->AddComponent<SDK::CorvaneAPI>();
        RunFor(0.2);

        // A new player with the chest the tutorial match gave, its unlocking started.
        std::optional<Core::TokenJson> token;
        api->RegisterAccount(
            IdToken(), [&](const Core::TokenJson& t) { token = t; }, Failed());
        ASSERT_TRUE(Until([&] { return token.has_value(); })) << Why();
        Engine::PlayerPrefs::SetString("Token", token->data.token);
        // The store is fresh and one player has registered, so the first row is that player.
        int64_t account = web->database().Query("SELECT id FROM accounts").rows.at(0).Int(0);
        // Written straight into the database, as no match is played here: slot 0, chest type 0,
        // not yet unlocking.
        web->database().Query("INSERT INTO chests (account_id, slot, chest_type) VALUES (?, 0, 0)",
                              {account});
        std::optional<bool> unlocking;
        api->UnlockChest(
            0, [&] { unlocking = true; }, Failed());
        ASSERT_TRUE(Until([&] { return unlocking.has_value(); })) << Why();
        // Read once the unlocking has started, so a later difference could only come from opening
        // the chest.
        gemsBefore = Gems();

        overlay = Core::TutorialOverlayBuilder::Build();
        // With no account to consult, the phase set on the next line is the one the overlay works
        // from.
        overlay->accountDetails = [] { return nullptr; };
        overlay->InitializePhase(Phase::FORCED_GACHA_OPEN);
    }
    void TearDown() override {
        // TearDown runs even when an assertion in SetUp has failed, so the service may never have
        // been made.
        if (web) web->Stop();
        UiFrameworkTest::TearDown();
    }

    // Signed with the key the service was started with. It is valid for 600 seconds of real time,
    // which is enough because it is used once, before a test moves the service's clock.
    std::string IdToken() {
        int64_t now = std::time(nullptr);
        return Auth::SignJwt(identityKey, "kid-1",
                             {{"iss", "mirefall-identity"},
                              {"aud", "mirefall"},
                              {"sub", "uid-new-player"},
                              {"iat", now},
                              {"exp", now + 600},
                              {"provider_id", "anonymous"}});
    }
    std::function<void(const Core::GenericJson&)> Failed() {
        // The error is kept and never cleared, so after one failure each later Until ends at once
        // and Why can still tell the cause.
        return [this](const Core::GenericJson& e) { error = e; };
    }
    std::string Why() const {
        return error ? std::to_string(error->status) + " " + error->description : "no answer";
    }
    // Stops early on an error instead of waiting out the 20 seconds, and is true only if the
    // awaited answer itself came.
    bool Until(const std::function<bool()>& done) {
        return TimeUntil([&] { return done() || error.has_value(); }, 20.0) >= 0.0 && done();
    }
    int Gems() {
        std::optional<Core::AccountDetailsJson> details;
        api->GetAccountDetail([&](const Core::AccountDetailsJson& a) { details = a; }, Failed());
        EXPECT_TRUE(Until([&] { return details.has_value(); })) << Why();
        // A balance of -1 stands for no answer; the check above has already failed the test by
        // then.
        return details ? details->data.gemBalance : -1;
    }

    Auth::RsaKey identityKey = Auth::RsaKey::Generate(2048);
    // Atomic because a test adds to it while the running service may be reading it.
    std::atomic<int64_t> serviceNow{std::time(nullptr)};
    std::unique_ptr<Services::Web::WebServer> web;
    SDK::CorvaneAPI* api = nullptr;
    Core::S_TutorialPlugin* overlay = nullptr;
    std::optional<Core::GenericJson> error;
    int gemsBefore = 0;
};

TEST_F(TutorialChestStepTest, TheForcedStepOffersNoGems) {
    EXPECT_EQ(Core::TutorialChestStep::GemsToOffer(2), 0);
    // The same price of 2 is offered in full as soon as the overlay is in another phase, so the
    // zero comes from the phase and not from the price.
    overlay->InitializePhase(Phase::FORCED_GACHA);
    EXPECT_EQ(Core::TutorialChestStep::GemsToOffer(2), 2);
}

TEST_F(TutorialChestStepTest, OnceUnlockedTheChestOpensForNoGemsAndTheWalkGoesOn) {
    // 15 * 60 + 1 is 901 seconds, one second past the fifteen minutes of the unlock.
    serviceNow += 15 * 60 + 1;  // the wooden chest's unlock has run out
    std::optional<Core::OpenChestReward> reward;
    Core::TutorialChestStep::Open(
        *api, 0, 0, [&](const Core::OpenChestReward& r) { reward = r; }, Failed());
    ASSERT_TRUE(Until([&] { return reward.has_value(); })) << Why();
    EXPECT_EQ(reward->gemsDeducted, 0);
    // Gold or weapons will do, as the contents may vary; only an empty chest fails.
    EXPECT_GT(reward->goldAmount + static_cast<int>(reward->weaponsGet.size()), 0);
    EXPECT_EQ(overlay->CurrentLocalPhase(), Phase::FORCED_GACHA_OPEN_PANEL);
    EXPECT_EQ(Gems(), gemsBefore);
    EXPECT_FALSE(Core::Messager::IsShowing());
}

TEST_F(TutorialChestStepTest, AChestStillUnlockingIsRefusedAndTheStepWaits) {
    std::optional<Core::OpenChestReward> reward;
    bool refused = false;
    // The price passed is 2, but in this phase 0 goes out, which the service refuses. The refusal
    // has its own callback here, since Failed would set error and make the later Until in Gems
    // stop early.
    Core::TutorialChestStep::Open(
        *api, 0, 2, [&](const Core::OpenChestReward& r) { reward = r; },
        [&](const Core::GenericJson&) { refused = true; });
    // TimeUntil is used directly because a refusal is the expected end here, not a reason to give
    // up.
    ASSERT_GE(TimeUntil([&] { return refused || reward.has_value(); }, 20.0), 0.0);
    // The service keeps its price: an offer of nothing opens nothing and costs nothing.
    EXPECT_TRUE(refused);
    EXPECT_FALSE(reward.has_value());
    // Gives the message time to come up before it is looked for.
    RunFor(0.5);
    EXPECT_TRUE(Core::Messager::IsShowing());
    EXPECT_EQ(overlay->CurrentLocalPhase(), Phase::FORCED_GACHA_OPEN);
    EXPECT_EQ(Gems(), gemsBefore);
}

}  // namespace
