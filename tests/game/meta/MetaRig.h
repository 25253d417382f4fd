#pragma once
// A headless menu host for the meta-game's pages: the game configuration and icon tables from
// the assets, a scene coordinator that opens the popups (the menu's own when asked), the
// message box and loading panel,
// an account held by the account manager, and optionally the real web service on loopback
// with a registered player whose wins are uploaded the way a finished bot match uploads them.

#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "common/auth/Jwt.h"
#include "common/auth/KeySet.h"
#include "common/auth/RsaKey.h"
#include "common/auth/SharedKeySet.h"
#include "engine/core/Prefabs.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/account/AccountManager.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/menu/MenuScene.h"
#include "game/meta/MetaPrefabs.h"
#include "game/ui/BaseScene.h"
#include "game/ui/IconsCentre.h"
#include "services/web/WebServer.h"
#include "tests/game/backend/api/BackendRig.h"
#include "tests/game/backend/api/LocalWebService.h"

namespace MetaRig {

class MetaTest : public BackendRig::BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        Corvane::Core::IconsCentre::Release();
        auto* config = Corvane::SDK::GameInfoManager::Instance();
        config->SetLocalConfigPath({});
        config->InitGameInfo();
        ASSERT_TRUE(config->gameConfig.has_value());
        Corvane::Menu::MetaPrefabs::RegisterAll();
    }
    void TearDown() override {
        if (web) web->Stop();
        BackendTest::TearDown();
    }

    // Common services, the web-service client (loopback service or none) and the host scene.
    void Host() {
        if (!api) {
            Corvane::Core::UiPrefabs::CreateCommonServices();
            auto* object = Engine::GameObject::Create("CorvaneAPI");
            Engine::DontDestroyOnLoad(object);
            api = object->AddComponent<Corvane::SDK::CorvaneAPI>();
        }
        host = Corvane::Core::UiPrefabs::BuildCanvas("MenuHost", 0);
        if (hostAsMenu)
            scene = menu = host->AddComponent<Corvane::Menu::MenuScene>();
        else
            scene = host->AddComponent<Corvane::Core::BaseScene>();
        RunFor(0.1);
    }
    Engine::GameObject* Place(const std::string& path) {
        Engine::GameObject* page = Engine::Prefabs::Instantiate(path, host);
        Frames(2);
        return page;
    }
    void SetAccount(Corvane::Core::AccountDetails account) {
        Corvane::SDK::AccountManager::Instance()->SetAccount(std::move(account));
    }
    Corvane::Core::AccountDetails& Account() {
        return *Corvane::SDK::AccountManager::Instance()->accountDetails;
    }
    template <class T>
    T* TopPopup() {
        auto* top = scene->TopPopup();
        return top ? top->gameObject().GetComponentInChildren<T>(true) : nullptr;
    }
    // Taps as the player makes them: once the loading overlay has gone.
    void AwaitLoading() {
        Until([] {
            auto* loading = Corvane::Core::LoadingPanel::instance();
            return !loading || !loading->IsPanelShown();
        });
    }
    void Yes() {
        AwaitLoading();
        PressBoxYes();
        RunFor(0.6);
    }
    void Tap(Engine::GameObject* object) {
        ASSERT_NE(object, nullptr);
        AwaitLoading();
        TapOn(*object);
        RunFor(0.2);
    }

    // The real web service with a fresh player, past the tutorial, signed in.
    void StartWebService() {
        web = BackendRig::LocalWebService::Start((settings.folder() / "web").string(), identityKey);
        ASSERT_NE(web, nullptr);
        Host();

        int64_t now = std::time(nullptr);
        std::string idToken = Auth::SignJwt(identityKey, "kid-1",
                                            {{"iss", "mirefall-identity"},
                                             {"aud", "mirefall"},
                                             {"sub", "uid-meta"},
                                             {"iat", now},
                                             {"exp", now + 600},
                                             {"provider_id", "anonymous"}});
        auto token = Call<Corvane::Core::TokenJson>(
            [&](auto ok, auto fail) { api->RegisterAccount(idToken, ok, fail); });
        ASSERT_TRUE(token.has_value());
        Engine::PlayerPrefs::SetString("Token", token->data.token);
        web->database().Query("UPDATE accounts SET tutorial_phase = -1");
        ASSERT_TRUE(FetchAccount());
    }
    // The account as the web service has it now, fetched the way the menu refreshes it (the
    // account manager keeps it).
    std::optional<Corvane::Core::AccountDetails> FetchAccount() {
        auto* accounts = Corvane::SDK::AccountManager::Instance();
        std::optional<Corvane::Core::GenericJson> result;
        accounts->UpdateGameAccountDetails(
            [&](const Corvane::Core::GenericJson& r) { result = r; });
        Until([&] { return result.has_value(); }, 20.0);
        EXPECT_TRUE(result && result->status == 200) << (result ? result->description : "none");
        if (!result || result->status != 200 || !accounts->accountDetails) return std::nullopt;
        return accounts->accountDetails;
    }
    // A bot match registered, started and won, as the match end uploads it.
    std::optional<Corvane::Core::MatchResultData> WinBotMatch() {
        std::string room = "room-" + std::to_string(++_rooms);
        auto made = Call<Corvane::Core::MatchmakingDetails>(
            [&](auto ok, auto fail) { api->CreateMatch(room, ok, fail); });
        if (!made) return std::nullopt;
        std::optional<bool> started;
        std::optional<Corvane::Core::GenericJson> error;
        api->StartMatch(
            room, [&] { started = true; }, [&](const Corvane::Core::GenericJson& e) { error = e; });
        if (!Until([&] { return started || error; }, 20.0) || !started) return std::nullopt;
        auto result = Call<Corvane::Core::MatchJsonResult>([&](auto ok, auto fail) {
            api->UploadScore(true, false, 2, 1, made->botDetails.botTrophy, "", ok, fail);
        });
        if (!result) return std::nullopt;
        return result->data;
    }
    template <class T, class Start>
    std::optional<T> Call(Start start) {
        std::optional<T> value;
        std::optional<Corvane::Core::GenericJson> error;
        start([&](const T& v) { value = v; },
              [&](const Corvane::Core::GenericJson& e) { error = e; });
        Until([&] { return value.has_value() || error.has_value(); }, 20.0);
        EXPECT_TRUE(value.has_value()) << (error ? error->description : "no answer");
        return value;
    }

    Engine::GameObject* host = nullptr;
    Corvane::Core::BaseScene* scene = nullptr;
    bool hostAsMenu = false;  // set before Host: the menu scene is the coordinator
    Corvane::Menu::MenuScene* menu = nullptr;
    Auth::RsaKey identityKey = Auth::RsaKey::Generate(2048);
    std::unique_ptr<Services::Web::WebServer> web;

  private:
    int _rooms = 0;
};

}  // namespace MetaRig
