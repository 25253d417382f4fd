// Matchmaking from the menu over a real room server and a real web service (and the identity
// service that signs the player in), all started here on loopback: alone the player meets the
// bot the web service named, a second player entering the room is the opponent, a new player
// takes the tutorial road, and the failures end as the player must be told.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <optional>
#include <thread>

#include "common/auth/SharedKeySet.h"
#include "common/records/EnumNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/rooms/EnetRoomClient.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "engine/platform/settings/SettingsStores.h"
#include "game/account/AccountManager.h"
#include "game/account/CorvaneFirebaseAuthManager.h"
#include "game/account/IdentityServiceAdapter.h"
#include "game/backend/api/CorvaneAPI.h"
#include "game/backend/api/CorvaneSettings.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/match/board/GameScene.h"
#include "game/menu/FindingMatchPopup.h"
#include "game/menu/MenuPhotonManager.h"
#include "game/menu/MenuScene.h"
#include "game/menu/MenuSceneBuilder.h"
#include "game/net/PhotonHashtableHelper.h"
#include "game/ui/Messager.h"
#include "game/ui/SceneNames.h"
#include "game/ui/UiPrefabs.h"
#include "services/identity/IdentityServer.h"
#include "services/web/WebServer.h"
#include "tests/game/backend/api/LocalWebService.h"
#include "tests/game/ui/UiRig.h"
#include "tests/services/rooms/ServerThread.h"

namespace {

using namespace Corvane;
using Menu::FindingMatchPopup;
using Menu::MenuScene;

// Makes the service verify, so it issues bot seeds; these tests upload no record.
struct PlaysNoRecord : Mirefall::Replay::IMatchResimulator {
    std::optional<Mirefall::Replay::MatchOutcome> Resimulate(const Mirefall::Replay::MatchRecord&,
                                                             std::string& error) const override {
        // Returns no outcome but does give a reason, so an uploaded record would be turned down
        // rather than taken as verified.
        error = "not played here";
        return std::nullopt;
    }
};

class MatchmakingTest : public UiRig::UiFrameworkTest {
  protected:
    // The order matters: the web service takes the identity server's public keys, so that server
    // starts first. The room server and its client come before the menu is opened, since the menu
    // finds the client through DefaultClient. Signing in comes last, as it needs the services, the
    // API object and the identity client.
    void SetUp() override {
        UiFrameworkTest::SetUp();
        Services::Identity::IdentityServerOptions io;
        io.logRequests = false;
        io.threads = 2;
        identityServer = std::make_unique<Services::Identity::IdentityServer>(io);
        std::string error;
        ASSERT_TRUE(identityServer->Start(error)) << error;
        web = BackendRig::LocalWebService::Start(
            (settings.folder() / "web").string(),
            std::make_shared<Auth::SharedKeySet>(identityServer->PublicKeys()), {},
            std::make_shared<PlaysNoRecord>());
        ASSERT_NE(web, nullptr);
        rooms = std::make_unique<RoomsTesting::ServerThread>();
        Connect(rooms->port());

        Core::UiPrefabs::RegisterAll();
        Core::UiPrefabs::CreateCommonServices();
        auto* object = Engine::GameObject::Create("CorvaneAPI");
        // OpenMenu loads a new scene; without this the API object would be destroyed along with
        // the old one.
        Engine::DontDestroyOnLoad(object);
        api = object->AddComponent<SDK::CorvaneAPI>();
        identity = std::make_shared<SDK::IdentityServiceAdapter>(
            api->http(), Engine::SettingsStores::Current().Main(), identityServer->BaseUrl());
        SDK::CorvaneFirebaseAuthManager::Instance()->SetClients(identity, nullptr);
        Menu::MenuSceneBuilder::Register();
        // Both match scenes are registered as builders that merely note their name, so a test can
        // see which road matchmaking took without building a match. The name is captured by value,
        // because the loop variable is gone by the time a scene loads.
        for (const char* scene : {"GameScene", "TutorialGameScene"})
            Engine::SceneManager::Register(scene,
                                           [this, scene](Engine::Scene&) { loaded = scene; });
        SignIn();
    }
    // Runs even when SetUp stopped at a failed assertion, hence the null checks. The menu lets go
    // of the client before it is destroyed, the clients go before the servers they talk to, and
    // the identity server stops last.
    void TearDown() override {
        if (auto* m = Engine::FindObjectOfType<Menu::MenuPhotonManager>()) m->SetClient(nullptr);
        Menu::MenuPhotonManager::DefaultClient = nullptr;
        // This flag is static, and a bot match leaves it set; it would carry over into the next
        // test.
        Gameplay::Scene::GameScene::B = false;
        if (other) other->Disconnect();
        other.reset();
        client.reset();
        SDK::CorvaneFirebaseAuthManager::Instance()->SetClients(nullptr, nullptr);
        identity.reset();
        if (rooms) rooms->Stop();
        if (web) web->Stop();
        if (identityServer) identityServer->Stop();
        UiFrameworkTest::TearDown();
    }

    void Connect(uint16_t port) {
        // The menu still open lets go of the connection that is about to end.
        if (auto* m = Engine::FindObjectOfType<Menu::MenuPhotonManager>()) m->SetClient(nullptr);
        Engine::Rooms::EnetEndpoint endpoint;
        endpoint.Port = port;
        // Assigning here destroys the previous client, so the menu must have been detached from it
        // above and DefaultClient must be repointed below.
        client = std::make_unique<Engine::Rooms::EnetRoomClient>(endpoint);
        client->AttachTo(rt);
        // A plain pointer that owns nothing: the fixture keeps the client alive and clears this
        // before letting it go.
        Menu::MenuPhotonManager::DefaultClient = client.get();
    }
    // A frame, and a moment of real time for the services' answers (the room server's clock
    // is real); game time runs well ahead of it.
    void Step() {
        rt.RunFrame(UiRig::Frame);
        // The second client is not attached to the runtime as the first is, so it makes progress
        // only when serviced by hand here.
        if (other) other->Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The limit is in game time, not real time. The condition is tried before the first frame, so
    // one that already holds costs no frame; running out of time returns false and leaves it to
    // the caller whether that is a failure.
    bool Until(const std::function<bool()>& done, double gameSeconds = 60.0) {
        const double until = Engine::Time::timeAsDouble() + gameSeconds;
        while (!done()) {
            if (Engine::Time::timeAsDouble() > until) return false;
            Step();
        }
        return true;
    }
    void SignIn() {
        // Stays empty until the answer arrives, so having a value means that the request has
        // finished, whatever its outcome.
        std::optional<int> status;
        SDK::AccountManager::Instance()->SignInAsGuest(
            [&](const Core::GenericJson& r) { status = r.status; });
        ASSERT_TRUE(Until([&] { return status.has_value(); }));
        ASSERT_EQ(*status, 200);
        // Emptied again, or the next wait would end at once on the sign-in's answer.
        status.reset();
        api->UpdateProfileName(
            "TESTER", [&](bool) { status = 200; },
            [&](const Core::GenericJson& e) { status = e.status; });
        ASSERT_TRUE(Until([&] { return status.has_value(); }));
        // The game configuration may already be loading after the sign-in. It is asked for
        // explicitly just when the first wait runs out, and is then waited for once more.
        ASSERT_TRUE(Until([] { return SDK::GameInfoManager::Initialized; }) ||
                    (SDK::GameInfoManager::Instance()->InitGameInfo(),
                     Until([] { return SDK::GameInfoManager::Initialized; })));
    }
    // The account as the web service holds it, read into the game.
    void Refresh(int tutorialPhase) {
        // There is no WHERE, so this changes every account in the database; a test that adds
        // another account does so afterwards. Phase -1 leads to ordinary matchmaking and 0 to the
        // tutorial.
        web->database().Query("UPDATE accounts SET tutorial_phase = ?, trophies = 200",
                              {int64_t{tutorialPhase}});
        std::optional<int> status;
        // The database was changed behind the game's back, so the game still holds the old account
        // until it reads it again.
        SDK::AccountManager::Instance()->UpdateGameAccountDetails(
            [&](const Core::GenericJson& r) { status = r.status; });
        ASSERT_TRUE(Until([&] { return status.has_value(); }));
    }
    // Returns null if no menu appears within 5 s of game time.
    MenuScene* OpenMenu() {
        Engine::SceneManager::LoadScene(Core::SceneNames::MenuScene);
        // The scene changes at the next frame; an earlier menu goes with it.
        Step();
        Until([] { return Engine::FindObjectOfType<MenuScene>() != nullptr; }, 5.0);
        auto* menu = Engine::FindObjectOfType<MenuScene>();
        // Three seconds bring the bot on quickly. A test that waits for something else sets a
        // longer time before it presses play.
        if (menu) menu->matchmakeTimeoutOverride = 3;
        Step();
        return menu;
    }
    FindingMatchPopup* Popup() { return Engine::FindObjectOfType<FindingMatchPopup>(); }
    bool BoxShows(const std::string& title) {
        return Core::Messager::IsShowing() &&
               Core::Messager::instance()->messageTitle->text() == title;
    }
    std::string Text(const Engine::Ref<Engine::Text>& t) { return t ? t->text() : ""; }
    std::string MatchState(const std::string& room) {
        // An unknown room gives an empty text, so a comparison with an expected state fails
        // instead of reading a missing row.
        auto rows = web->database().Query("SELECT state FROM matches WHERE room = ?", {room});
        return rows.Empty() ? "" : rows.rows[0].Text(0);
    }

    std::unique_ptr<Services::Identity::IdentityServer> identityServer;
    std::unique_ptr<Services::Web::WebServer> web;
    std::unique_ptr<RoomsTesting::ServerThread> rooms;
    std::unique_ptr<Engine::Rooms::EnetRoomClient> client, other;
    std::shared_ptr<SDK::IdentityServiceAdapter> identity;
    SDK::CorvaneAPI* api = nullptr;
    std::string loaded;
};

TEST_F(MatchmakingTest, AloneThePlayerMeetsTheBotTheServiceNamed) {
    Refresh(-1);
    MenuScene* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    menu->OnPlayButtonPressed();
    // The popup appears while the search is still going on, so its presence is not enough; Found
    // marks the chosen opponent.
    ASSERT_TRUE(Until([&] { return Popup() && Popup()->Found(); }));
    EXPECT_TRUE(menu->BotChosen());
    EXPECT_TRUE(Gameplay::Scene::GameScene::B);
    // No room was waiting: the player's own room, registered with the web service.
    EXPECT_EQ(Engine::PlayerPrefs::GetString("PhotonId", "?"), "");
    const auto* room = client->CurrentRoom();
    ASSERT_NE(room, nullptr);
    // Nobody arrives late: the room is closed once the service has heard of it.
    EXPECT_TRUE(
        Until([&] { return client->CurrentRoom() && !client->CurrentRoom()->IsOpen; }, 2.0));
    // Asked for again because frames have run since, and the client may have replaced or dropped
    // its room in that time.
    room = client->CurrentRoom();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(Text(Popup()->opponentNameText), Engine::PlayerPrefs::GetString("CachedBotName"));
    EXPECT_FALSE(Engine::PlayerPrefs::GetString("CachedBotName").empty());
    // The bot is drawn from the seed the service issued and kept with the match, not from the
    // room's stamp, which the phone sets.
    auto kept = web->database().Query(
        "SELECT s.seed FROM match_bot_seeds s JOIN matches m ON m.id = s.match_id WHERE m.room = ?",
        {room->Name});
    ASSERT_FALSE(kept.Empty());
    const int seed = static_cast<int>(kept.rows[0].Int(0));
    EXPECT_NE(seed, 0);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("CachedBotSeed"), seed);
    // Given the room's own stamp, the function must still answer with the service's seed; a result
    // derived from the stamp would differ from the database row.
    EXPECT_EQ(MenuScene::BotMatchSeed(Gameplay::PhotonHashtableHelper::GetServerCreationTimestamp(
                  Gameplay::PhotonHashtableHelper::FromRoomProperties(room->CustomProperties))),
              seed);
    // The loadout follows from the seed alone, so drawing it again here must give the weapon and
    // character that the menu cached and the popup shows.
    auto [weapon, character] = MenuScene::DrawBotLoadout(seed);
    EXPECT_EQ(Engine::PlayerPrefs::GetString("CachedBotWeaponType"), Core::EnumName(weapon));
    EXPECT_EQ(Engine::PlayerPrefs::GetString("CachedBotCharacter"), Core::EnumName(character));
    EXPECT_EQ(Popup()->ShownOpponentWeapon(), weapon);
    // Copied before more frames run, as the room belongs to the client and may be gone once the
    // match scene loads.
    const std::string name = room->Name;
    ASSERT_TRUE(Until([&] { return loaded == "GameScene"; }));
    EXPECT_EQ(MatchState(name), "bot");
}

TEST_F(MatchmakingTest, ASecondPlayerEnteringTheRoomIsTheOpponent) {
    Refresh(-1);
    MenuScene* menu = OpenMenu();
    // Far longer than the 60 s of game time a wait allows here, so the bot cannot step in before
    // the rival joins.
    menu->matchmakeTimeoutOverride = 600;
    menu->OnPlayButtonPressed();
    // Both conditions are needed: the room must exist to be joined, and the running timeout shows
    // that the player is really waiting in it for an opponent.
    ASSERT_TRUE(Until([&] { return client->InRoom() && menu->coFindMatchTimeout.IsRunning(); }));
    Engine::Rooms::EnetEndpoint endpoint;
    endpoint.Port = rooms->port();
    other = std::make_unique<Engine::Rooms::EnetRoomClient>(endpoint);
    using Engine::Rooms::Value;
    // The popup has nothing but these properties and the name to describe the rival by, so the
    // values checked below, such as 321 trophies, come from here.
    other->Connect({"RIVAL",
                    {{"trophy", Value(int32_t{321})},
                     {"characterType", Value(std::string("HolyMaid"))},
                     {"weaponType", Value(std::string("LaserBeam"))},
                     {"weaponLevel", Value(int32_t{2})}}});
    // The join is sent only once the connection is ready for requests.
    ASSERT_TRUE(Until([&] { return other->IsConnectedAndReady(); }));
    other->JoinRoom(client->CurrentRoom()->Name);
    ASSERT_TRUE(Until([&] { return Popup() && Popup()->Found(); }));
    EXPECT_FALSE(menu->BotChosen());
    EXPECT_FALSE(Gameplay::Scene::GameScene::B);
    // A timeout still running could bring in the bot after a real opponent has been found.
    EXPECT_FALSE(menu->coFindMatchTimeout.IsRunning());
    EXPECT_EQ(Text(Popup()->opponentNameText), "RIVAL");
    EXPECT_EQ(Text(Popup()->opponentTrophyText), "321");
    EXPECT_EQ(Popup()->ShownOpponentCharacter(), Core::CharacterType::HolyMaid);
    EXPECT_EQ(Popup()->ShownOpponentWeapon(), Core::WeaponType::LaserBeam);
    EXPECT_TRUE(Until([&] { return loaded == "GameScene"; }));
}

TEST_F(MatchmakingTest, ANewPlayerTakesTheTutorialRoad) {
    Refresh(0);
    MenuScene* menu = OpenMenu();
    menu->OnPlayButtonPressed();
    ASSERT_TRUE(Until([&] { return Popup() && Popup()->Found(); }));
    // The tutorial keeps a fixed label where an ordinary match keeps its room.
    EXPECT_EQ(Engine::PlayerPrefs::GetString("PhotonId"), "Tutorial match");
    EXPECT_EQ(Text(Popup()->opponentNameText), "Tutorial");
    EXPECT_EQ(Engine::PlayerPrefs::GetString("CachedBotName"), "Tutorial");
    // The exact number is left open. Text that is not a number makes stoi throw, which also fails
    // the test.
    EXPECT_GE(std::stoi(Text(Popup()->opponentTrophyText)), 1);
    EXPECT_EQ(Popup()->ShownOpponentCharacter(), Core::CharacterType::WizKid);
    EXPECT_TRUE(Until([&] { return loaded == "TutorialGameScene"; }));
}

TEST_F(MatchmakingTest, AFailedJoinEndsInARoomOfThePlayersOwn) {
    Refresh(-1);
    // Another account's room the web service offers, which the room service does not know.
    auto owner = web->database().Query(
        "INSERT INTO accounts (identity_subject, username, coins, gems, equipped_character, "
        "equipped_weapon, created_at, tutorial_phase, trophies) VALUES ('gone', 'GONE', 0, 0, 0, "
        "0, ?, -1, 200) RETURNING id",
        {int64_t{std::time(nullptr)}});
    // A waiting match, created just now by an owner with the same 200 trophies that Refresh gave
    // the player, so the web service has a room to offer. The owner's id comes from the row
    // inserted above.
    web->database().Query(
        "INSERT INTO matches (room, owner_id, owner_trophies, state, bot_trophy, tutorial, "
        "created_at) VALUES ('vanished-room', ?, 200, 'waiting', 0, 0, ?)",
        {owner.rows.at(0).Int(0), int64_t{std::time(nullptr)}});
    MenuScene* menu = OpenMenu();
    menu->OnPlayButtonPressed();
    ASSERT_TRUE(Until([&] { return Popup() && Popup()->Found(); }));
    EXPECT_EQ(Engine::PlayerPrefs::GetString("PhotonId", "?"), "");
    ASSERT_NE(client->CurrentRoom(), nullptr);
    // The client ended up in a room, but not the offered one, so the failed join led on to
    // creating one instead of ending the search.
    EXPECT_NE(client->CurrentRoom()->Name, "vanished-room");
    // Nobody else enters the new room, so the search ends with the bot after the short timeout, as
    // it does for a player who is alone from the start.
    EXPECT_TRUE(menu->BotChosen());
}

TEST_F(MatchmakingTest, FailuresCancelAndTellThePlayer) {
    Refresh(-1);
    // An empty title means that no message box may appear. The first and third rows use the same
    // dead port, so the cancel is what makes the difference between a message and none.
    struct Case {
        const char* what;
        bool unreachable, cancel, stopServer;
        std::string title;
    } cases[] = {
        {"no room server answers", true, false, false, "Timed Out"},
        {"the room server goes away", false, false, true, "Disconnected"},
        {"cancel while connecting", true, true, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.unreachable) {
            // A port nobody listens on.
            RoomsTesting::ServerThread closed;
            const uint16_t port = closed.port();
            // Starting a server and stopping it again yields a port number that was usable a
            // moment ago and now has no listener.
            closed.Stop();
            Connect(port);
        } else {
            rooms = std::make_unique<RoomsTesting::ServerThread>();
            Connect(rooms->port());
        }
        MenuScene* menu = OpenMenu();
        // Keeps the bot timeout out of the way, so what ends the search is the connection failure
        // or the cancel.
        menu->matchmakeTimeoutOverride = 600;
        menu->OnPlayButtonPressed();
        ASSERT_TRUE(Until([&] { return Popup() != nullptr; }));
        if (c.stopServer) {
            // The server must not stop before the player is in a room, or the case would test a
            // connection that never came about instead of one that was lost.
            ASSERT_TRUE(Until([&] { return client->InRoom(); }));
            rooms->Stop();
        }
        if (c.cancel) {
            // Lets the connection attempt get under way, so the cancel meets it halfway.
            RunFor(1.0);
            menu->CancelMatchmaking();
            // Well past the connection watch: nothing comes of it.
            Until([] { return Core::Messager::IsShowing(); }, 30.0);
            EXPECT_FALSE(Core::Messager::IsShowing());
        } else {
            ASSERT_TRUE(Until([&] { return BoxShows(c.title); }, 40.0));
        }
        // The result is dropped on purpose: this gives the popup up to 5 s to close, and the check
        // below reports the failure if it has not.
        Until([&] { return Popup() == nullptr; }, 5.0);
        EXPECT_EQ(Popup(), nullptr);
        // A box left open would show up in the next case, and the cancel case requires that there
        // is none.
        if (Core::Messager::IsShowing()) Core::Messager::CloseMessage();
        RunFor(1.0);
    }
}

}  // namespace
