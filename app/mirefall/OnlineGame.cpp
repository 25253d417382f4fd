#include "app/mirefall/OnlineGame.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/mirefall/BotMatchLobby.h"
#include "app/mirefall/CorvaneScoreUpload.h"
#include "app/mirefall/HeadlessMatch.h"
#include "app/mirefall/LoginAutopilot.h"
#include "app/screen/MatchScreen.h"
#include "app/screen/RunMatchOnScreen.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/settings/SettingsStores.h"
#include "game/account/AccountManager.h"
#include "game/account/CorvaneFirebaseAuthManager.h"
#include "game/account/HomeScene.h"
#include "game/account/IdentityServiceAdapter.h"
#include "game/account/LoginSceneBuilder.h"
#include "game/account/LoopbackProviderSignIn.h"
#include "game/autoplay/Autoplayer.h"
#include "game/backend/api/CorvaneAPI.h"
#include "game/backend/api/CorvaneSettings.h"
#include "game/match/assembly/AccountLoadout.h"
#include "game/match/assembly/MatchBuilder.h"
#include "game/match/board/GameScene.h"
#include "game/match/play/MatchEndSequence.h"
#include "game/match/results/EndGamePopup.h"
#include "game/match/results/IAccountDetailClient.h"
#include "game/recognition/drawing/S_DrawArea.h"
#include "game/ui/UiPrefabs.h"

namespace Mirefall {

namespace {

constexpr const char* GameSceneName = "GameScene";

// The results screen's proceed refreshes the account through the web-service client.
class AccountRefresh : public Corvane::Gameplay::UI::IAccountDetailClient {
  public:
    void GetAccountDetail(std::function<void()> success,
                          std::function<void(const Corvane::Core::GenericJson&)> failure) override {
        Corvane::SDK::AccountManager::Instance()->UpdateGameAccountDetails(
            [success, failure](const Corvane::Core::GenericJson& r) {
                if (r.status == 200) {
                    if (success) success();
                } else if (failure) {
                    failure(r);
                }
            });
    }
};

struct Session {
    CorvaneScoreUpload upload;
    AccountRefresh refresh;
    std::optional<Corvane::Core::MatchJsonResult> uploaded;
    std::optional<Corvane::Core::AccountDetails> after;
    bool done = false;
    bool screen = false;
    Engine::RenderLoop* loop = nullptr;
    Engine::Ref<PatternRecognition::S_DrawArea> drawArea;
    Engine::Ref<Corvane::Gameplay::Autoplayer> drawer;
};

void RegisterMatch(const OnlineGameOptions& options, Session& session) {
    Engine::SceneManager::Register(GameSceneName, [&options, &session](Engine::Scene&) {
        MatchOptions match;
        match.seed = options.seed;
        match.skill = options.skill;
        match.autoplay = options.autoplay;
        if (auto& account = Corvane::SDK::AccountManager::Instance()->accountDetails) {
            match.playerName = account->username;
            Corvane::Gameplay::AccountLoadout::Apply(*account, match);
        }
        HeadlessMatch::SeedLocalRandom(options.seed);
        MatchScene m = MatchBuilder::Build(match);
        if (m.end) m.end->scoreUploadClient = &session.upload;
        session.drawArea = m.drawArea;
        session.drawer = m.drawer;
        if (session.screen) {
            MatchScreenOptions screenOptions;
            screenOptions.onProceed = [&session] {
                session.done = true;
                if (session.loop) session.loop->Quit();
            };
            MatchScreen* screen = MatchScreen::Attach(m, screenOptions);
            if (screen && screen->results) screen->results->accountDetailClient = &session.refresh;
        }
    });
}

void Report(FILE* out, const Session& session) {
    nlohmann::json line = {{"uploaded", session.uploaded.has_value()}};
    if (session.uploaded) {
        const auto& r = session.uploaded->data;
        line["trophyChange"] = r.trophy_change;
        line["goldGet"] = r.gold_get;
        line["chestGet"] = static_cast<int>(r.chest_get);
    }
    if (session.after) {
        line["username"] = session.after->username;
        line["trophies"] = session.after->currentTrophy;
        line["coins"] = session.after->coinBalance;
    }
    std::fprintf(out, "%s\n", line.dump().c_str());
    std::fflush(out);
}

}  // namespace

bool OnlineGame::Configured() {
    const auto& settings = Corvane::SDK::CorvaneSettings::Current();
    return !settings.OfflineMode() && !settings.ApiUrl().empty();
}

int OnlineGame::Run(const OnlineGameOptions& options, FILE* out) {
    const bool virtualClock = options.headless || options.loop.mode != Engine::RenderMode::Window;
    // Sound only where someone can hear it; opened before the runtime so that it outlives every
    // sound source.
    std::unique_ptr<Engine::AudioDevice> audio = Engine::SdlAudioDevice::OpenCurrent(virtualClock);
    std::unique_ptr<Engine::Clock> clock;
    if (virtualClock)
        clock = std::make_unique<Engine::VirtualClock>();
    else
        clock = std::make_unique<Engine::RealClock>();
    Engine::Runtime runtime(std::move(clock));

    Corvane::SDK::CorvaneSettings settings = Corvane::SDK::CorvaneSettings::Current();
    if (!options.servicesUrl.empty()) settings.UseServices(options.servicesUrl);
    if (!options.identityUrl.empty()) settings.identityUrl = options.identityUrl;
    Corvane::SDK::CorvaneSettings::Install(settings);
    if (settings.OfflineMode() || settings.ApiUrl().empty()) {
        std::fprintf(stderr, "mirefall: no services address (give --services URL)\n");
        return 2;
    }

    Corvane::Core::UiPrefabs::RegisterAll();
    Corvane::Core::UiPrefabs::CreateCommonServices();
    Engine::GameObject* services = Engine::GameObject::Create("CorvaneAPI");
    Engine::DontDestroyOnLoad(services);
    auto* api = services->AddComponent<Corvane::SDK::CorvaneAPI>();
    auto identity = std::make_shared<Corvane::SDK::IdentityServiceAdapter>(
        api->http(), Engine::SettingsStores::Current().Main(), settings.IdentityUrl());
    // Provider sign-in opens the system browser: only where someone can use it.
    std::shared_ptr<Corvane::SDK::ProviderSignIn> providers;
    if (!options.headless && options.loop.mode == Engine::RenderMode::Window)
        providers = std::make_shared<Corvane::SDK::LoopbackProviderSignIn>(api->http(), runtime,
                                                                           settings.IdentityUrl());
    Corvane::SDK::CorvaneFirebaseAuthManager::Instance()->SetClients(identity, providers);
    Corvane::SDK::AccountManager::Instance();

    Session session;
    session.screen = !options.headless;
    session.upload.onUploaded = [&session](const Corvane::Core::MatchJsonResult& r) {
        session.uploaded = r;
        // What the account holds after the upload, as the service keeps it.
        Corvane::SDK::AccountManager::Instance()->RefreshAccount([&session](bool ok) {
            if (ok) session.after = Corvane::SDK::AccountManager::Instance()->accountDetails;
            if (!session.screen) session.done = true;
        });
    };
    Corvane::SDK::LoginSceneBuilder::Register();
    Corvane::SDK::HomeScene::NextScene = BotMatchLobby::SceneName;
    BotMatchLobby::Register(GameSceneName);
    RegisterMatch(options, session);

    if (options.autoplay) {
        Engine::GameObject* pilot = Engine::GameObject::Create("LoginAutopilot");
        Engine::DontDestroyOnLoad(pilot);
        pilot->AddComponent<LoginAutopilot>()->playerName = options.playerName;
    }
    Engine::SceneManager::LoadScene(Corvane::SDK::LoginSceneBuilder::SceneName);

    int result = 0;
    if (options.headless) {
        runtime.RunWhile([&] { return !session.done; }, options.maxSeconds);
        Report(out, session);
        result = session.uploaded ? 0 : 1;
    } else {
        result = Engine::RunFrameLoop(runtime, options.loop, [&](Engine::RenderLoop& loop) {
            session.loop = &loop;
            // Strokes go to the drawing area of the match, once there is one.
            loop.AddPointerListener([&session](const Engine::PointerEvent& e) {
                SendPointerToDrawArea(e, session.drawArea.get());
            });
        });
        if (session.uploaded) Report(out, session);
    }
    // The run is over: a stroke still under way is dropped, not judged by a scene being torn
    // down around it.
    if (session.drawer) session.drawer->pointer = nullptr;
    Corvane::Gameplay::Scene::GameScene::B = false;
    // The identity clients use the web-service client's HTTP client: they go first.
    Corvane::SDK::CorvaneFirebaseAuthManager::Instance()->SetClients(nullptr, nullptr);
    return result;
}

}  // namespace Mirefall
