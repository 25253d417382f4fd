/*
 * Runs a chain of web-service calls, search, then create, then start, each begun from an answer to
 * the one before, and then moves to the match scene. The room name is the value handed along the
 * chain, and the tutorial's name selects the tutorial scene at its end. A failed create or start
 * shows a message box whose button begins again at the search. A failed search is not shown to the
 * player: it goes on with a fresh bot room.
 */
#include "app/mirefall/BotMatchLobby.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/crypto/SecureRandom.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/account/AccountManager.h"
#include "game/backend/api/CorvaneAPI.h"
#include "game/match/board/GameScene.h"
#include "game/telemetry/CorvaneLogManager.h"
#include "game/telemetry/TrackingEngine.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/Messager.h"
#include "game/ui/SceneNames.h"
#include "game/ui/SceneTransition.h"

namespace Mirefall {

namespace {
// Compared with the room the search answers and again when the scene is chosen, so it must equal
// the service's name letter for letter.
constexpr const char* TutorialRoom = "Tutorial match";

// Eight random bytes become 16 hex digits after the prefix, high half of each byte first: 0x3f
// gives "3f".
std::string RoomName() {
    static const char* hex = "0123456789abcdef";
    std::string out = "bot-";
    for (unsigned char c : Engine::SecureRandom::Bytes(8)) {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}
}  // namespace

void BotMatchLobby::Register(std::string matchScene) {
    Engine::SceneManager::Register(SceneName, [matchScene](Engine::Scene&) {
        // The scene name is captured by value above because this builder can run after Register's
        // argument is gone.
        auto* lobby = Engine::GameObject::Create("BotMatchLobby")->AddComponent<BotMatchLobby>();
        lobby->matchScene = matchScene;
    });
}

void BotMatchLobby::Start() {
    // Signed in: crash reports now name the player (never the token).
    auto* accounts = Corvane::SDK::AccountManager::Instance();
    // Without loaded account details the username goes in as an empty string.
    Corvane::Logging::CorvaneLogManager::Instance()->FurtherCrashReportMetadataSetup(
        Corvane::SDK::AccountManager::GameToken(),
        accounts && accounts->accountDetails ? accounts->accountDetails->username : "");
    Find();
}

// Puts the name of the failed call in front, as in "CreateMatch failed (500): ...". A retry
// repeats the whole chain, so a bot match gets a new room name instead of the one that failed.
void BotMatchLobby::Failed(const std::string& step, int status, const std::string& description) {
    Corvane::Core::LoadingPanel::Loading(false);
    // The box may still be up when the lobby is gone; the Ref then tests false and the button does
    // nothing.
    Engine::Ref<BotMatchLobby> self(this);
    Corvane::Core::Messager::ShowMessage(
        "Matchmaking", step + " failed (" + std::to_string(status) + "): " + description,
        [self] {
            if (self) self->Find();
        },
        {}, std::string("General/Retry"));
}

void BotMatchLobby::Find() {
    auto* api = Corvane::SDK::CorvaneAPI::CreateAPI();
    if (!api) return;
    // The room of the last match is over; a kept tutorial room would turn every later
    // registration into the tutorial's.
    Engine::PlayerPrefs::DeleteKey("PhotonId");
    Engine::Ref<BotMatchLobby> self(this);
    api->FindMatch(
        [self](const Corvane::Core::MatchmakingDetails& found) {
            // The answer can arrive after the scene has been left.
            if (!self) return;
            // A waiting room of another player would need the room service; we always play
            // the bot, in the tutorial room for a new player.
            self->Create(found.photonId == TutorialRoom ? std::string(TutorialRoom) : RoomName());
        },
        [self](const Corvane::Core::GenericJson&) {
            if (self) self->Create(RoomName());
        });
}

void BotMatchLobby::Create(const std::string& room) {
    auto* api = Corvane::SDK::CorvaneAPI::CreateAPI();
    Engine::Ref<BotMatchLobby> self(this);
    api->CreateMatch(
        room,
        [self, room](const Corvane::Core::MatchmakingDetails& created) {
            if (!self) return;
            // Written before StartRoom, so the bot is in the settings by the time the match scene
            // loads.
            Engine::PlayerPrefs::SetString("CachedBotName", created.botDetails.botName);
            Engine::PlayerPrefs::SetInt("CachedBotTrophy", created.botDetails.botTrophy);
            self->StartRoom(room);
        },
        [self](const Corvane::Core::GenericJson& e) {
            if (self) self->Failed("CreateMatch", e.status, e.description);
        });
}

void BotMatchLobby::StartRoom(const std::string& room) {
    auto* api = Corvane::SDK::CorvaneAPI::CreateAPI();
    Engine::Ref<BotMatchLobby> self(this);
    api->StartMatch(
        room,
        [self, room] {
            if (!self) return;
            // The room is stored only after the service has confirmed the start; the next search
            // deletes it again.
            Engine::PlayerPrefs::SetString("PhotonId", room);
            Engine::PlayerPrefs::Save();
            // The match start is confirmed.
            using Corvane::Logging::TrackingEngine;
            TrackingEngine::TrackPlayerPlayGamePerDay();
            // Stays 0 when the account, its details or the equipped weapon is absent.
            int weapon = 0;
            if (auto* accounts = Corvane::SDK::AccountManager::Instance();
                accounts && accounts->accountDetails && accounts->accountDetails->equippedWeapon)
                weapon = static_cast<int>(accounts->accountDetails->equippedWeapon->weaponType);
            TrackingEngine::TrackPlayerStartWeapon(weapon);
            if (Engine::PlayerPrefs::GetBool("TutorialJustEnded"))
                TrackingEngine::TrackFirstGameAfterTutorial();
            Corvane::Gameplay::Scene::GameScene::B = true;
            // A new player's first match is the tutorial's own scene.
            Corvane::Core::SceneTransition::PerformTransition(
                room == TutorialRoom ? std::string(Corvane::Core::SceneNames::TutorialGameScene)
                                     : self->matchScene);
        },
        [self](const Corvane::Core::GenericJson& e) {
            if (self) self->Failed("StartMatch", e.status, e.description);
        });
}

}  // namespace Mirefall
