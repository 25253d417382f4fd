#include "app/mirefall/OnlineGame.h"

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/mirefall/BotMatchLobby.h"
#include "app/mirefall/CorvaneScoreUpload.h"
#include "app/mirefall/HeadlessMatch.h"
#include "app/mirefall/LoginAutopilot.h"
#include "app/screen/FramePacer.h"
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
#include "game/device/CorvaneSdk.h"
#include "game/match/assembly/AccountLoadout.h"
#include "game/match/assembly/MatchBuilder.h"
#include "game/match/board/GameScene.h"
#include "game/match/play/MatchEndSequence.h"
#include "game/match/results/EndGamePopup.h"
#include "game/match/results/IAccountDetailClient.h"
#include "game/recognition/drawing/S_DrawArea.h"
#include "game/telemetry/CrashReporter.h"
#include "game/telemetry/TrackingEngine.h"
#include "game/tutorial/TutorialPanelAutopilot.h"
#include "game/tutorial/match/TutorialMatchBuilder.h"
#include "game/replay/MatchRecording.h"
#include "game/replay/MatchTape.h"
#include "game/replay/RecordShelf.h"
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
    bool tutorial = false;  // the match was the first-run one
    Engine::RenderLoop* loop = nullptr;
    Engine::Ref<PatternRecognition::S_DrawArea> drawArea;
    Engine::Ref<Corvane::Gameplay::Autoplayer> drawer;
    Engine::Ref<Corvane::Gameplay::MatchTape> tape;
    std::optional<std::filesystem::path> saved;
};

// What every match of the run is given: the score upload, and on screen the match screen whose
// proceed ends the run.
void HandOver(MatchScene& m, Session& session) {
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
}

MatchOptions OptionsFor(const OnlineGameOptions& options) {
    MatchOptions match;
    match.seed = options.seed;
    match.skill = options.skill;
    match.autoplay = options.autoplay;
    if (auto& account = Corvane::SDK::AccountManager::Instance()->accountDetails)
        match.playerName = account->username;
    HeadlessMatch::SeedLocalRandom(options.seed);
    return match;
}

// The ordinary bot match and, on a new player's tutorial road, the first-run match.
void RegisterMatch(const OnlineGameOptions& options, Session& session) {
    Engine::SceneManager::Register(GameSceneName, [&options, &session](Engine::Scene&) {
        MatchOptions match = OptionsFor(options);
        // The signed-in match carries the loadout the player saved.
        if (auto& account = Corvane::SDK::AccountManager::Instance()->accountDetails)
            Corvane::Gameplay::AccountLoadout::Apply(*account, match);
        MatchScene m = MatchBuilder::Build(match);
        Corvane::Logging::TrackingEngine::TrackGamePlay();
        HandOver(m, session);
        session.tape = Corvane::Gameplay::MatchRecording::Begin(m, match);
    });
    Engine::SceneManager::Register(
        Corvane::Gameplay::TutorialMatchBuilder::SceneName, [&options, &session](Engine::Scene&) {
            Corvane::Gameplay::MatchContext context;
            context.options = OptionsFor(options);
            Corvane::Gameplay::TutorialMatchScene t =
                Corvane::Gameplay::TutorialMatchBuilder::Build(context);
            Corvane::Logging::TrackingEngine::TrackGamePlay();
            HandOver(t.match, session);
            session.tutorial = true;
            // Someone reads the panels for a run nobody watches.
            if (options.autoplay)
                Engine::GameObject::Create("TutorialPanelAutopilot", t.match.root)
                    ->AddComponent<Corvane::Core::TutorialPanelAutopilot>();
        });
}

void Report(FILE* out, const Session& session) {
    nlohmann::json line = {{"uploaded", session.uploaded.has_value()}};
    if (session.tutorial) line["tutorialMatch"] = true;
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
    // Whole frames of the virtual clock throughout, paced to real time in a window: the match
    // is recorded and its record plays again the same (on the service too).
    Engine::Runtime runtime(std::make_unique<Engine::VirtualClock>());
    std::optional<FramePacer> pacer;
    if (!virtualClock) pacer.emplace(runtime);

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
    // The device's services: key file, graphics quality, push messages, analytics and crash
    // reports (an earlier run's are sent now).
    Engine::GameObject* device = Engine::GameObject::Create("CorvaneSdk");
    device->AddComponent<Corvane::SDK::CorvaneSdk>()->onInitialized = [] {
        Corvane::Logging::TrackingEngine::TrackLaunch();
    };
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
    // The upload carries the match's record, which is also kept with the player's last ones.
    session.upload.matchRecord = [&session]() -> std::optional<Replay::MatchRecord> {
        if (!session.tape || !session.tape->Ended()) return std::nullopt;
        Replay::MatchRecord record = session.tape->record();
        if (!session.saved) session.saved = Corvane::Gameplay::RecordShelf().Save(record);
        return record;
    };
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
    Corvane::Logging::CrashReporter::Uninstall();
    // The identity clients use the web-service client's HTTP client: they go first.
    Corvane::SDK::CorvaneFirebaseAuthManager::Instance()->SetClients(nullptr, nullptr);
    return result;
}

}  // namespace Mirefall
