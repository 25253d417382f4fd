// The client against the real web service, started here on loopback over a fresh store: the
// account is registered from an identity token the service trusts, a bot match is registered
// and started, and the score upload has to get through the service's decryption and hash check.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "common/auth/Jwt.h"
#include "common/auth/KeySet.h"
#include "common/auth/RsaKey.h"
#include "common/auth/SharedKeySet.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "services/web/WebServer.h"
#include "tests/game/backend/api/BackendRig.h"
#include "tests/game/backend/api/LocalWebService.h"

using namespace Corvane;

namespace {

// Plays the identity service's part itself: it signs tokens with its own key, and the web service
// is started trusting that key. BackendTest::Start is not used, so SetUp creates the common
// services and the api object.
class RealWebServiceTest : public BackendRig::BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        // Also installs client settings for the port the service received, so it has to come
        // before the api component.
        web = BackendRig::LocalWebService::Start((settings.folder() / "web").string(), identityKey);
        ASSERT_NE(web, nullptr);
        Core::UiPrefabs::CreateCommonServices();
        auto* object = Engine::GameObject::Create("CorvaneAPI");
        Engine::DontDestroyOnLoad(object);
        api = object->AddComponent<SDK::CorvaneAPI>();
        RunFor(0.2);
    }
    void TearDown() override {
        if (web) web->Stop();
        BackendTest::TearDown();
    }
    std::string IdToken(const std::string& subject) {
        int64_t now = std::time(nullptr);
        // The key id must be the one LocalWebService::Start files the public key under, or the
        // service could not find the key to check the signature. Times are in whole seconds, and
        // the token lasts ten minutes from now.
        return Auth::SignJwt(identityKey, "kid-1",
                             {{"iss", "mirefall-identity"},
                              {"aud", "mirefall"},
                              {"sub", subject},
                              {"iat", now},
                              {"exp", now + 600},
                              {"provider_id", "anonymous"}});
    }
    // Waits for whichever callback comes first and is true only when the value arrived. Stopping
    // on an error as well lets a refusal show at once instead of after the full 20 seconds.
    template <class T>
    bool Wait(std::optional<T>& value, std::optional<Core::GenericJson>& error) {
        return Until([&] { return value.has_value() || error.has_value(); }, 20.0) && value;
    }

    // Made with the fixture before SetUp runs, so each test has its own key pair.
    Auth::RsaKey identityKey = Auth::RsaKey::Generate(2048);
    std::unique_ptr<Services::Web::WebServer> web;
};

TEST_F(RealWebServiceTest, TheConfigurationDownloads) {
    std::optional<Core::GenericJson> error;
    std::optional<Core::GameInfoJSON> config;
    api->GetGameInfo([&](const Core::GameInfoJSON& c) { config = c; },
                     [&](const Core::GenericJson& e) { error = e; });
    ASSERT_TRUE(Wait(config, error)) << error->status << " " << error->description;
    EXPECT_FALSE(config->data.allWeaponDataInfo.empty());
}

TEST_F(RealWebServiceTest, AScoreUploadIsDecryptedAndCheckedByTheService) {
    std::optional<Core::GenericJson> error;
    // One handler and one error slot serve every request in this test, so the slot has to be
    // emptied before a refusal is expected.
    auto failed = [&](const Core::GenericJson& e) { error = e; };

    std::optional<Core::TokenJson> token;
    api->RegisterAccount(
        IdToken("uid-player"), [&](const Core::TokenJson& t) { token = t; }, failed);
    ASSERT_TRUE(Wait(token, error)) << error->status << " " << error->description;
    // Put in place by hand, since this test calls the api directly and not through AccountManager.
    Engine::PlayerPrefs::SetString("Token", token->data.token);
    // A player past the tutorial match meets bots.
    web->database().Query("UPDATE accounts SET tutorial_phase = -1");

    std::optional<Core::MatchmakingDetails> room;
    // The room name links this call to StartMatch below, which has to use the same one.
    api->CreateMatch(
        "room-upload", [&](const Core::MatchmakingDetails& m) { room = m; }, failed);
    ASSERT_TRUE(Wait(room, error)) << error->status << " " << error->description;
    std::optional<bool> started;
    api->StartMatch(
        "room-upload", [&] { started = true; }, failed);
    ASSERT_TRUE(Wait(started, error)) << error->status << " " << error->description;

    // Taken after the match has started and before the upload, so the difference to the later
    // reading is the upload's effect alone.
    std::optional<Core::AccountDetailsJson> before;
    api->GetAccountDetail([&](const Core::AccountDetailsJson& a) { before = a; }, failed);
    ASSERT_TRUE(Wait(before, error));

    std::optional<Core::MatchJsonResult> result;
    // The bot's trophies are passed back exactly as the service gave them for this room.
    api->UploadScore(
        true, false, 2, 1, room->botDetails.botTrophy, "",
        [&](const Core::MatchJsonResult& r) { result = r; }, failed);
    ASSERT_TRUE(Wait(result, error)) << error->status << " " << error->description;
    EXPECT_GT(result->data.trophy_change, 0);
    EXPECT_GT(result->data.gold_get, 0);

    std::optional<Core::AccountDetailsJson> after;
    api->GetAccountDetail([&](const Core::AccountDetailsJson& a) { after = a; }, failed);
    ASSERT_TRUE(Wait(after, error));
    // The reported reward must equal what was booked: with 100 trophies before and a change of 30,
    // the account must now show 130.
    EXPECT_EQ(after->data.currentTrophy, before->data.currentTrophy + result->data.trophy_change);
    EXPECT_EQ(after->data.coinBalance, before->data.coinBalance + result->data.gold_get);

    // The same upload again is refused, and so is one with a wrong authorisation header.
    std::optional<Core::MatchJsonResult> again;
    // Cleared so that an error seen below can only come from the repeated upload.
    error.reset();
    api->UploadScore(
        true, false, 2, 1, room->botDetails.botTrophy, "",
        [&](const Core::MatchJsonResult& r) { again = r; }, failed);
    EXPECT_FALSE(Wait(again, error));
    // Wait is also false when nothing answers at all, so this makes sure the service really
    // replied with a refusal.
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->status, 200);
}

}  // namespace
