#include "app/mirefall/OnlineGame.h"

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "app/mirefall/CorvaneScoreUpload.h"
#include "app/mirefall/HeadlessMatch.h"
#include "app/mirefall/LoginAutopilot.h"
#include "app/mirefall/TrackedMatchAnalytics.h"
#include "app/screen/FramePacer.h"
#include "app/screen/MatchScreen.h"
#include "app/screen/RunMatchOnScreen.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/rooms/EnetRoomClient.h"
#include "engine/platform/rooms/LoopbackRoomClient.h"
#include "engine/platform/rooms/LoopbackRoomService.h"
#include "engine/platform/settings/PrefsFacade.h"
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
#include "game/match/play/PlayersManager.h"
#include "game/match/results/EndGamePopup.h"
#include "game/match/results/IAccountDetailClient.h"
#include "game/menu/MenuPhotonManager.h"
#include "game/menu/MenuScene.h"
#include "game/menu/MenuSceneBuilder.h"
#include "game/menu/SettingsPopup.h"
#include "game/net/GamePhotonManager.h"
#include "game/net/GlobalPun.h"
#include "game/net/PhotonHashtableHelper.h"
#include "game/recognition/drawing/S_DrawArea.h"
#include "game/replay/MatchRecording.h"
#include "game/replay/MatchTape.h"
#include "game/replay/RecordShelf.h"
#include "game/replay/RoomTape.h"
#include "game/telemetry/CrashReporter.h"
#include "game/telemetry/TrackingEngine.h"
#include "game/tutorial/TutorialPanelAutopilot.h"
#include "game/tutorial/match/TutorialMatchBuilder.h"
#include "game/ui/SceneNames.h"
#include "game/ui/SceneTransition.h"
#include "game/ui/UiPrefabs.h"

namespace Mirefall {

namespace {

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
    TrackedMatchAnalytics analytics;
    AccountRefresh refresh;
    std::optional<Corvane::Core::MatchJsonResult> uploaded;
    std::optional<Corvane::Core::AccountDetails> after;
    bool againstBot = true;
    int matchesPlayed = 0;
    int reported = 0;
    bool failed = false;
    bool done = false;
    bool left = false;  // the player closed the game in the middle of the first run
    Engine::Rooms::RoomClient* room = nullptr;
    bool screen = false;
    bool tutorial = false;  // the match was the first-run one
    Engine::RenderLoop* loop = nullptr;
    Engine::Ref<PatternRecognition::S_DrawArea> drawArea;
    Engine::Ref<Corvane::Gameplay::Autoplayer> drawer;
    Engine::Ref<Corvane::Gameplay::MatchTape> tape;
    // The room sides of the run's room matches: the clock a match reads lives as long as the
    // runtime that holds the match's objects (this list is made before it).
    std::vector<std::shared_ptr<Corvane::Gameplay::RoomTape>>* roomTapes = nullptr;
    int32_t localSeed = 0;
    std::optional<std::filesystem::path> saved;
};

// What every match of the run is given: the score upload and its analytics, the way back to
// the menu, and on screen the match screen whose proceed goes there.
void HandOver(MatchScene& m, Session& session) {
    if (m.end) m.end->scoreUploadClient = &session.upload;
    if (m.players) m.players->analytics = &session.analytics;
    if (m.photon)
        m.photon->loadMenuScene = [] {
            Corvane::Core::SceneTransition::PerformTransition(Corvane::Core::SceneNames::MenuScene);
        };
    session.drawArea = m.drawArea;
    session.drawer = m.drawer;
    if (session.screen) {
        MatchScreenOptions screenOptions;
        screenOptions.onProceed = [] {
            Corvane::Core::SceneTransition::PerformTransition(Corvane::Core::SceneNames::MenuScene);
        };
        MatchScreen* screen = MatchScreen::Attach(m, screenOptions);
        if (screen && screen->results) screen->results->accountDetailClient = &session.refresh;
    }
}

// The ordinary bot match and, on a new player's tutorial road, the first-run match.
void RegisterMatch(const OnlineGameOptions& options, Session& session) {
    // Every match of the run: the bot's or another phone's, chosen by the menu's matchmaking.
    auto begin = [&options, &session](Engine::Scene&) -> MatchOptions {
        MatchOptions match;
        const bool bot = Corvane::Gameplay::Scene::GameScene::B;
        session.againstBot = bot;
        session.uploaded.reset();
        session.after.reset();
        session.tape = nullptr;
        session.saved.reset();
        session.tutorial = false;
        ++session.matchesPlayed;
        const auto* room = session.room ? session.room->CurrentRoom() : nullptr;
        // The room's creation stamp seeds a room match; a bot match plays the seed the menu
        // drew its loadout from.
        match.seed = room ? Corvane::Gameplay::PhotonHashtableHelper::GetServerCreationTimestamp(
                                Corvane::Gameplay::PhotonHashtableHelper::FromRoomProperties(
                                    room->CustomProperties))
                          : options.seed;
        if (bot && room) match.seed = Corvane::Menu::MenuScene::BotMatchSeed(match.seed);
        match.skill = options.skill;
        match.autoplay = options.autoplay && !options.idle;
        match.matchSeconds = options.matchSeconds;
        // The signed-in match carries the loadout the player saved.
        if (auto& account = Corvane::SDK::AccountManager::Instance()->accountDetails) {
            match.playerName = account->username;
            Corvane::Gameplay::AccountLoadout::Apply(*account, match);
        }
        // A bot match needs its room no more; another phone's match is played over it.
        if (bot && session.room && session.room->InRoom()) session.room->LeaveRoom();
        if (!bot) match.room = session.room;
        // A bot match's own draws follow its seed, as its record replays them; the two phones of
        // a room match share the seed, and their own draws must not be the same.
        session.localSeed = bot ? match.seed : options.seed + session.matchesPlayed;
        HeadlessMatch::SeedLocalRandom(session.localSeed);
        return match;
    };
    Engine::SceneManager::Register(
        Corvane::Core::SceneNames::GameScene, [begin, &session](Engine::Scene& scene) {
            Corvane::Gameplay::MatchContext context;
            context.options = begin(scene);
            // Another phone's match is recorded with what the room delivered, and reads the
            // room clock through the tape.
            std::shared_ptr<Corvane::Gameplay::RoomTape> roomTape;
            if (context.options.room) {
                roomTape = Corvane::Gameplay::RoomTape::Recording(*context.options.room,
                                                                  context.options.globalPun);
                session.roomTapes->push_back(roomTape);
                context.networkTime = roomTape->Clock();
            }
            MatchScene m = MatchBuilder::Build(context);
            Corvane::Logging::TrackingEngine::TrackGamePlay();
            HandOver(m, session);
            session.tape =
                Corvane::Gameplay::MatchRecording::Begin(m, context.options, session.localSeed);
            if (roomTape) roomTape->Attach(m, session.tape.get());
        });
    Engine::SceneManager::Register(
        Corvane::Gameplay::TutorialMatchBuilder::SceneName,
        [begin, &options, &session](Engine::Scene& scene) {
            Corvane::Gameplay::MatchContext context;
            context.options = begin(scene);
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
    nlohmann::json line = {{"uploaded", session.uploaded.has_value()},
                           {"match", session.matchesPlayed},
                           {"opponent", session.againstBot ? "bot" : "player"}};
    if (session.tutorial) line["tutorialMatch"] = true;
    if (session.left) line["leftAtTutorialPhase"] = Engine::PlayerPrefs::GetInt("Tutorial", -1);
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
    const bool roomServer = !options.roomHost.empty();
    // The room server's clock is real: a client talking to it must run on real time too.
    const bool virtualClock =
        (options.headless && !roomServer) ||
        (!options.headless && options.loop.mode != Engine::RenderMode::Window);
    // Sound only where someone can hear it; opened before the runtime so that it outlives every
    // sound source.
    std::unique_ptr<Engine::AudioDevice> audio =
        Engine::SdlAudioDevice::OpenCurrent(virtualClock || options.headless);
    // Whole frames of the virtual clock in a window too, paced to real time: the match is
    // recorded and its record plays again the same (on the service too). A headless client of a
    // room server runs them paced to real time while it is connected to the server, whose clock
    // is real; before and between its connections nobody waits on it.
    std::vector<std::shared_ptr<Corvane::Gameplay::RoomTape>> roomTapes;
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

    // Matchmaking's room connection, kept for the whole run: the match is played over it.
    std::unique_ptr<Engine::Rooms::LoopbackRoomService> localRooms;
    std::unique_ptr<Engine::Rooms::RoomClient> rooms;
    if (roomServer) {
        Engine::Rooms::EnetEndpoint endpoint;
        endpoint.Host = options.roomHost;
        endpoint.Port = options.roomPort;
        endpoint.MorePorts = options.roomMorePorts;
        rooms = std::make_unique<Engine::Rooms::EnetRoomClient>(endpoint, &runtime.clock());
    } else {
        localRooms = std::make_unique<Engine::Rooms::LoopbackRoomService>(runtime.clock());
        rooms = std::make_unique<Engine::Rooms::LoopbackRoomClient>(*localRooms, runtime.clock());
    }
    rooms->AttachTo(runtime);
    if (pacer && options.headless)
        pacer->PaceOnlyWhile([client = rooms.get()] {
            return client->State() != Engine::Rooms::ClientState::Disconnected;
        });
    Corvane::Menu::MenuPhotonManager::DefaultClient = rooms.get();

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
    // Listening from the start: the opponent's readiness may come while the menu still shows.
    if (auto* pun = Corvane::Gameplay::GlobalPun::Instance()) pun->SetRoomClient(rooms.get());

    Session session;
    session.roomTapes = &roomTapes;
    session.screen = !options.headless;
    // The upload carries the match's record, which is also kept with the player's last ones.
    session.upload.matchRecord = [&session]() -> std::optional<Replay::MatchRecord> {
        if (!session.tape || !session.tape->Ended()) return std::nullopt;
        Replay::MatchRecord record = session.tape->record();
        if (!session.saved) session.saved = Corvane::Gameplay::RecordShelf().Save(record);
        return record;
    };
    session.room = rooms.get();
    session.upload.onUploaded = [&session](const Corvane::Core::MatchJsonResult& r) {
        session.uploaded = r;
        if (session.tutorial) Corvane::Logging::TrackingEngine::TrackFirstTutorialPassed();
        // What the account holds after the upload, as the service keeps it.
        Corvane::SDK::AccountManager::Instance()->RefreshAccount([&session](bool ok) {
            if (ok) session.after = Corvane::SDK::AccountManager::Instance()->accountDetails;
            // Headless, nobody reads the results screen: back to the menu at once.
            if (!session.screen)
                Corvane::Core::SceneTransition::PerformTransition(
                    Corvane::Core::SceneNames::MenuScene);
        });
    };
    Corvane::SDK::LoginSceneBuilder::Register();
    Corvane::SDK::HomeScene::NextScene = Corvane::Core::SceneNames::MenuScene;
    Corvane::Menu::MenuSceneBuilder::RegisterPopups();
    // Each return to the menu after a match is a line for the scripts that run the game.
    Engine::SceneManager::Register(Corvane::Core::SceneNames::MenuScene,
                                   [&session, &options, out](Engine::Scene&) {
                                       Corvane::Menu::MenuSceneBuilder::Build();
                                       if (session.matchesPlayed <= session.reported) return;
                                       session.reported = session.matchesPlayed;
                                       if (!session.uploaded) session.failed = true;
                                       if (options.headless || session.uploaded)
                                           Report(out, session);
                                       if (options.headless && session.reported >= options.matches)
                                           session.done = true;
                                   });
    Corvane::Menu::SettingsPopup::QuitApplication = [&session] {
        session.done = true;
        if (session.loop) session.loop->Quit();
    };
    RegisterMatch(options, session);

    if (options.autoplay) {
        Engine::GameObject* pilot = Engine::GameObject::Create("LoginAutopilot");
        Engine::DontDestroyOnLoad(pilot);
        auto* autopilot = pilot->AddComponent<LoginAutopilot>();
        autopilot->playerName = options.playerName;
        autopilot->matchesToPlay = options.headless ? options.matches : 1;
        autopilot->menuAction = options.menuAction;
        if (options.leaveAtTutorialPhase) {
            autopilot->leaveAtTutorialPhase = *options.leaveAtTutorialPhase;
            autopilot->onLeave = [&session] {
                session.left = true;
                session.done = true;
                if (session.loop) session.loop->Quit();
            };
        }
    }
    Engine::SceneManager::LoadScene(Corvane::SDK::LoginSceneBuilder::SceneName);

    int result = 0;
    if (options.headless) {
        // Paced or not, whole frames of the virtual clock.
        runtime.RunWhile([&] { return !session.done; }, options.maxSeconds);
        if (session.reported < options.matches) Report(out, session);
        result = (session.reported >= options.matches || session.left) && !session.failed ? 0 : 1;
    } else {
        result = Engine::RunFrameLoop(runtime, options.loop, [&](Engine::RenderLoop& loop) {
            session.loop = &loop;
            // Strokes go to the drawing area of the match, once there is one.
            loop.AddPointerListener([&session](const Engine::PointerEvent& e) {
                SendPointerToDrawArea(e, session.drawArea.get());
            });
        });
    }
    // The run is over: a stroke still under way is dropped, not judged by a scene being torn
    // down around it.
    if (session.drawer) session.drawer->pointer = nullptr;
    Corvane::Gameplay::Scene::GameScene::B = false;
    Corvane::Menu::SettingsPopup::QuitApplication = nullptr;
    // Whoever still listens to the room connection lets go of it before it closes.
    if (auto* pun = Corvane::Gameplay::GlobalPun::Instance()) pun->SetRoomClient(nullptr);
    if (auto* menu = Engine::FindObjectOfType<Corvane::Menu::MenuPhotonManager>())
        menu->SetClient(nullptr);
    if (auto* photon = Engine::FindObjectOfType<Corvane::Gameplay::GamePhotonManager>())
        photon->SetRoomClient(nullptr);
    Corvane::Menu::MenuPhotonManager::DefaultClient = nullptr;
    for (const auto& tape : roomTapes)
        tape->Release();
    rooms->Disconnect();
    Corvane::Logging::CrashReporter::Uninstall();
    // The identity clients use the web-service client's HTTP client: they go first.
    Corvane::SDK::CorvaneFirebaseAuthManager::Instance()->SetClients(nullptr, nullptr);
    return result;
}

}  // namespace Mirefall
