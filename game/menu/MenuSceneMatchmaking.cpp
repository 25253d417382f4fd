// The menu scene's matchmaking: from the play button to the match scene.

#include <cmath>
#include <utility>

#include "common/records/EnumNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SeededRandom.h"
#include "engine/core/Time.h"
#include "engine/platform/localisation/Localisation.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/account/AccountManager.h"
#include "game/backend/api/CorvaneAPI.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/match/board/GameScene.h"
#include "game/menu/FindingMatchPopup.h"
#include "game/menu/MenuPhotonManager.h"
#include "game/menu/MenuScene.h"
#include "game/net/PhotonHashtableHelper.h"
#include "game/ui/Messager.h"
#include "game/ui/PopupPaths.h"
#include "game/ui/SceneNames.h"
#include "game/ui/SceneTransition.h"

namespace Corvane::Menu {

using Gameplay::PhotonHashtableHelper;
using SDK::AccountManager;

namespace {

void Message(const std::string& title, const std::string& content) {
    Core::Messager::ShowMessage(title, content, [] {});
}

void SetBotMatch(bool on) {
    Gameplay::Scene::GameScene::B = on;
}

}  // namespace

// Weapon and character come from one seeded sequence, so the same seed gives the same bot. The
// weapon is drawn first; swapping the two draws would give a known seed a different loadout.
std::pair<Core::WeaponType, Core::CharacterType> MenuScene::DrawBotLoadout(int creationTimestamp) {
    Engine::SeededRandom random(creationTimestamp);
    auto weapon = static_cast<Core::WeaponType>(random.Next(0, 9));
    auto character = static_cast<Core::CharacterType>(random.Next(0, 8));
    return {weapon, character};
}

// A seed issued by the web service wins over the room's creation stamp, and 0 stands for none
// issued. With 77 cached and a stamp of 5123 the seed is 77; with 0 cached it is 5123.
int MenuScene::BotMatchSeed(int creationTimestamp) {
    const int issued = Engine::PlayerPrefs::GetInt("CachedBotSeed", 0);
    return issued != 0 ? issued : creationTimestamp;
}

int MenuScene::TutorialOpponentTrophies(int playerTrophies, int creationTimestamp) {
    Engine::SeededRandom random(creationTimestamp);
    const int r = random.Next(0, 100);
    const int trophies = static_cast<int>(std::floor(playerTrophies + (r * 50.0 - 25.0)));
    return trophies <= 1 ? 1 : trophies;
}

// An override wins even when it is 0. With neither an override nor a config the result is 0, which
// OnPhotonJoinedNewRoom takes as no wait at all outside the tutorial.
int MenuScene::MatchmakeTimeout() const {
    if (matchmakeTimeoutOverride) return *matchmakeTimeoutOverride;
    const auto& config = SDK::GameInfoManager::Instance()->gameConfig;
    return config ? config->matchmakeTimeout : 0;
}

int MenuScene::CreationTimestamp() const {
    const auto* room = photonManager ? photonManager->CurrentRoom() : nullptr;
    return PhotonHashtableHelper::GetServerCreationTimestamp(
        room ? PhotonHashtableHelper::FromRoomProperties(room->CustomProperties)
             : Gameplay::PhotonProperties{});
}

void MenuScene::RegisterMatchmakingCallbacks() {
    if (!photonManager) return;
    // Back from a match the connection is still in its room.
    if (auto* client = photonManager->Client(); client && client->InRoom()) client->LeaveRoom();
    Engine::Ref<MenuScene> self(this);
    // Wraps a handler so that it is skipped once self no longer refers to a scene; the manager
    // keeps these callbacks and may fire them after the menu is gone.
    auto bind = [self](void (MenuScene::*handler)()) {
        return [self, handler] {
            if (self) (self.get()->*handler)();
        };
    };
    photonManager->_connectedToMasterAction = bind(&MenuScene::OnConnectedToMaster);
    photonManager->_connectToMasterFailedAction = bind(&MenuScene::OnPhotonMasterTimedOutServer);
    photonManager->_joinedRoomAction = bind(&MenuScene::OnPhotonJoinedNewRoom);
    photonManager->_joinRoomFailedAction = bind(&MenuScene::OnPhotonJoinRoomFailed);
    photonManager->_roomFilledAction = bind(&MenuScene::OnPhotonRoomFilled);
    photonManager->_roomCreationFailedAction = bind(&MenuScene::OnPhotonRoomCreationFailed);
    photonManager->_suddenDisconnectAction = [self](Engine::Rooms::DisconnectCause cause) {
        if (self) self->OnPhotonDisconnected(cause);
    };
    photonManager->_roomCreatedAction = [self](const std::string& name) {
        if (self) self->OnPhotonRoomCreated(name);
    };
    if (playButton) playButton->onClick().Add(bind(&MenuScene::OnPlayButtonPressed));
}

// Runs the action now if the popup is there, else keeps it for the callback in
// ShowFindingMatchPopup. There is one slot, so a later action replaces an earlier one still
// waiting.
void MenuScene::WithPopup(std::function<void(FindingMatchPopup&)> action) {
    if (_findingMatchPopup)
        action(*_findingMatchPopup);
    else
        _pendingPopupAction = std::move(action);
}

// The popup is handed over in a callback, which may come after the opponent has been settled;
// WithPopup bridges that gap.
void MenuScene::ShowFindingMatchPopup() {
    const auto& account = AccountManager::Instance()->accountDetails;
    Core::CharacterType character = account && account->equippedCharacter
                                        ? account->equippedCharacter->characterType
                                        : Core::CharacterType::JonesJr;
    Core::WeaponType weapon = account && account->equippedWeapon
                                  ? account->equippedWeapon->weaponType
                                  : Core::WeaponType::Default;
    Engine::Ref<MenuScene> self(this);
    OpenPopup<FindingMatchPopup>(Core::PopupPaths::FindingMatchPopup,
                                 [self, character, weapon](FindingMatchPopup* popup) {
                                     if (!self || !popup) return;
                                     self->_findingMatchPopup = popup;
                                     popup->InitSetup(character, weapon, [self] {
                                         if (self) self->CancelMatchmaking();
                                     });
                                     popup->onStartMatch = [self](bool tutorial) {
                                         if (self) self->LoadMatch(tutorial);
                                     };
                                     // Comes last, since the waiting action may already present
                                     // the opponent and needs a popup that is set up and has its
                                     // start handler. The slot is cleared by hand because a
                                     // moved-from std::function is left in an unspecified state.
                                     if (auto pending = std::move(self->_pendingPopupAction)) {
                                         self->_pendingPopupAction = nullptr;
                                         pending(*popup);
                                     }
                                 });
}

// Starts a fresh attempt; a second press while one is running does nothing. The flags and the
// pending action of the last attempt are cleared before the popup opens and the connection starts,
// because the callbacks of both read them.
void MenuScene::OnPlayButtonPressed() {
    if (_matchmaking) return;
    _matchmaking = true;
    _botChosen = _opponentFound = _botAfterCreate = _tutorialRoad = false;
    _ownRoom = _createAnswered = _botAwaitsAnswer = false;
    // A seed issued for an earlier room is not this match's.
    Engine::PlayerPrefs::SetInt("CachedBotSeed", 0);
    _pendingPopupAction = nullptr;
    SetBotMatch(false);
    ShowFindingMatchPopup();
    CommenceConnectionToMaster();
}

void MenuScene::CommenceConnectionToMaster() {
    if (!photonManager) return;
    Engine::Rooms::ConnectSettings settings;
    const auto& account = AccountManager::Instance()->accountDetails;
    if (account) {
        using Engine::Rooms::Value;
        settings.NickName = account->username;
        const Core::CharacterType character = account->equippedCharacter
                                                  ? account->equippedCharacter->characterType
                                                  : Core::CharacterType::JonesJr;
        const Core::WeaponType weapon = account->equippedWeapon
                                            ? account->equippedWeapon->weaponType
                                            : Core::WeaponType::Default;
        const int level = account->equippedWeapon ? account->equippedWeapon->weaponLevel : 1;
        settings.PlayerProperties = {
            {"trophy", Value(static_cast<int32_t>(account->currentTrophy))},
            {"characterType", Value(Core::EnumName(character))},
            {"weaponType", Value(Core::EnumName(weapon))},
            {"weaponLevel", Value(static_cast<int32_t>(level))},
        };
    } else {
        Message("No account", "No details boi");
    }
    photonManager->CommenceConnectionToMaster(settings);
}

void MenuScene::OnConnectedToMaster() {
    auto* api = SDK::CorvaneAPI::CreateAPI();
    if (!api || !_matchmaking) return;
    Engine::Ref<MenuScene> self(this);
    api->FindMatch(
        [self](const Core::MatchmakingDetails& details) {
            if (self) self->OnFindMatchAPISuccess(details);
        },
        [self](const Core::GenericJson& error) {
            if (self) self->OnFindMatchAPIFailed(error);
        });
}

// The room id in the answer picks the road: TutorialRoom starts the tutorial opponent, an empty id
// leads to a room of the player's own with a bot, and another id is joined. An answer arriving
// after a cancel is dropped.
void MenuScene::OnFindMatchAPISuccess(const Core::MatchmakingDetails& details) {
    if (!_matchmaking) return;
    Engine::PlayerPrefs::SetString("PhotonId", details.photonId);
    Engine::PlayerPrefs::Save();
    if (details.photonId == TutorialRoom) {
        CommenceBotMatch_Tutorial();
    } else if (details.photonId.empty()) {
        // The bot needs a room: its seed is the room's creation stamp, its match the room's.
        _botAfterCreate = true;
        CreateOwnRoom();
    } else {
        photonManager->JoinRoom(details.photonId);
    }
}

// _ownRoom is set before the request so that OnPhotonRoomFilled knows to hold a bot back until
// CreateMatch has answered. The stored PhotonId is blanked because it may name a room that could
// not be joined.
void MenuScene::CreateOwnRoom() {
    _ownRoom = true;
    Engine::PlayerPrefs::SetString("PhotonId", "");
    Engine::PlayerPrefs::Save();
    photonManager->CreateRoom();
}

void MenuScene::OnFindMatchAPIFailed(const Core::GenericJson& error) {
    if (!_matchmaking) return;
    // This status leads to a room of the player's own. _botAfterCreate stays false here, so with a
    // time-out above 0 a real opponent has that long to join.
    if (error.status == 380) {
        CreateOwnRoom();
        return;
    }
    if (photonManager->IsConnected()) photonManager->DisconnectFromMaster();
    Message("Find Match", "Unable to find match due to " + error.description);
}

void MenuScene::OnPhotonJoinRoomFailed() {
    if (_matchmaking) CreateOwnRoom();
}

// Registers the room with the web service under its name. The answer carries the bot's name,
// trophies and seed, which go to PlayerPrefs, where OnPhotonRoomFilled picks them up if no player
// joins.
void MenuScene::OnPhotonRoomCreated(const std::string& roomName) {
    auto* api = SDK::CorvaneAPI::CreateAPI();
    if (!api || !_matchmaking) return;
    Engine::Ref<MenuScene> self(this);
    api->CreateMatch(
        roomName,
        [self](const Core::MatchmakingDetails& created) {
            Engine::PlayerPrefs::SetString("CachedBotName", created.botDetails.botName);
            Engine::PlayerPrefs::SetInt("CachedBotTrophy", created.botDetails.botTrophy);
            Engine::PlayerPrefs::SetInt("CachedBotSeed", created.botDetails.seed);
            if (!self) return;
            self->_createAnswered = true;
            // The bot may have been chosen before this answer, in which case OnPhotonRoomFilled
            // stopped short. It is run again now to finish; exchanging the flag for false keeps
            // that to a single rerun.
            if (std::exchange(self->_botAwaitsAnswer, false)) self->OnPhotonRoomFilled();
        },
        [self](const Core::GenericJson&) {
            if (!self) return;
            self->CancelMatchmaking();
            Message("Match Registration Failed",
                    "Unable to register created room, please try again later.");
        });
}

// Starts the wait for an opponent. A time-out of 15 gives a 15 second countdown, 0 brings the bot
// at once. On the tutorial road the countdown may run, but it ends without choosing a bot.
void MenuScene::OnPhotonJoinedNewRoom() {
    if (!_matchmaking) return;
    const int timeout = MatchmakeTimeout();
    // A time-out of nothing, or a room made only to hold the bot's match: the bot at once.
    if ((_botAfterCreate || timeout <= 0) && !_tutorialRoad) {
        CommenceBotMatch();
        return;
    }
    StopFindMatchTimeout();
    _timerArmed = true;
    coFindMatchTimeout = StartCoroutine(IeFindMatchTimeout(static_cast<float>(timeout)));
}

// Counts down by frame time: 0.05 seconds at 0.02 a frame goes 0.03, 0.01, -0.01 and ends after
// three frames.
Engine::Coroutine MenuScene::IeFindMatchTimeout(float seconds) {
    float left = seconds;
    while (left > 0.0f) {
        co_await Engine::NextFrame{};
        left -= Engine::Time::deltaTime();
    }
    const bool armed = _timerArmed;
    _timerArmed = false;
    // Cleared before CommenceBotMatch, which reaches StopFindMatchTimeout through
    // OnPhotonRoomFilled; with the handle still set, this coroutine could be told to stop itself
    // while running.
    coFindMatchTimeout = {};
    // On the tutorial road the tutorial opponent comes after its own wait.
    if (armed && !_tutorialRoad) CommenceBotMatch();
}

// Dropping the flag as well as stopping the coroutine means that a countdown which still reaches
// its end picks no bot.
void MenuScene::StopFindMatchTimeout() {
    _timerArmed = false;
    if (coFindMatchTimeout.IsRunning()) StopCoroutine(coFindMatchTimeout);
    coFindMatchTimeout = {};
}

// _botChosen is set first, so that OnPhotonRoomFilled skips its look at the other players and goes
// for the bot even if someone has just slipped in.
void MenuScene::CommenceBotMatch() {
    _botChosen = true;
    SetBotMatch(true);
    // A player who was given this room's id arrives too late: the room takes nobody more.
    photonManager->CloseRoom();
    OnPhotonRoomFilled();
}

// Settles the opponent. It is called when the room fills, when the wait ends in a bot and when the
// CreateMatch answer releases a held bot, so it must stand repeated calls: _opponentFound ends the
// later ones.
void MenuScene::OnPhotonRoomFilled() {
    StopFindMatchTimeout();
    // A late arrival in a room whose owner has settled on the bot or an opponent changes
    // nothing.
    if (_opponentFound || !_matchmaking) return;
    const auto* room = photonManager->CurrentRoom();
    std::string name;
    int trophies = 0;
    Core::CharacterType character = Core::CharacterType::ShrineMaid;
    Core::WeaponType weapon = Core::WeaponType::Default;
    const Engine::Rooms::Player* other = nullptr;
    if (room && !_botChosen)
        for (const auto& player : room->Players)
            if (!player.IsLocal) {
                other = &player;
                break;
            }
    if (other) {
        auto props = PhotonHashtableHelper::FromRoomProperties(other->CustomProperties);
        name = other->NickName;
        trophies = PhotonHashtableHelper::GetPlayerTrophies(props);
        character = PhotonHashtableHelper::GetPlayerCharacterType(props);
        weapon = PhotonHashtableHelper::GetPlayerWeaponType(props);
    } else {
        if (!AccountManager::Instance()->accountDetails) {
            Message("No account", "No details boi");
            CancelMatchmaking();
            return;
        }
        _botChosen = true;
        SetBotMatch(true);
        // The bot of the player's own room is the one the web service's answer names.
        if (_ownRoom && !_createAnswered) {
            // Returns with _opponentFound still false, so that the success callback in
            // OnPhotonRoomCreated can call in again. Going on here would read the cached name,
            // trophies and seed before the service's answer has been stored.
            _botAwaitsAnswer = true;
            return;
        }
        name = Engine::PlayerPrefs::GetString("CachedBotName", "");
        trophies = Engine::PlayerPrefs::GetInt("CachedBotTrophy", 0);
        std::tie(weapon, character) = DrawBotLoadout(BotMatchSeed(CreationTimestamp()));
        Engine::PlayerPrefs::SetString("CachedBotWeaponType", Core::EnumName(weapon));
        Engine::PlayerPrefs::SetString("CachedBotCharacter", Core::EnumName(character));
    }
    _opponentFound = true;
    const std::string roomName = room ? room->Name : std::string();
    // The values are captured by copy, since the action may wait for the popup until after this
    // method's locals are gone.
    WithPopup([=](FindingMatchPopup& popup) {
        popup.roomName = roomName;
        popup.OnOpponentFound(character, weapon, name, trophies);
    });
}

// Both flags are set before the room is created, so that OnPhotonJoinedNewRoom, if it comes during
// the wait, does not choose the ordinary bot.
void MenuScene::CommenceBotMatch_Tutorial() {
    _botChosen = _tutorialRoad = true;
    SetBotMatch(true);
    StartCoroutine(IeTutorialRoad());
}

Engine::Coroutine MenuScene::IeTutorialRoad() {
    photonManager->CreateTutorialRoom();
    co_await Engine::WaitForSeconds{TutorialOpponentWait};
    StopFindMatchTimeout();
    // The player may have cancelled during the wait; going on would close a room and present an
    // opponent for an attempt that has ended.
    if (!_matchmaking) co_return;
    const auto& account = AccountManager::Instance()->accountDetails;
    if (!account) {
        Message("No account", "No details boi");
        CancelMatchmaking();
        co_return;
    }
    const int trophies = TutorialOpponentTrophies(account->currentTrophy, CreationTimestamp());
    _opponentFound = true;
    photonManager->CloseRoom();
    WithPopup([trophies](FindingMatchPopup& popup) {
        popup.roomName = TutorialRoom;
        popup.OnOpponentFound_Tutorial(Core::CharacterType::WizKid, Core::WeaponType::Default,
                                       "Tutorial", trophies);
    });
}

// Room callbacks and find-match answers still under way are dropped afterwards by their
// _matchmaking checks. The pending action is discarded so that a popup arriving late does not
// present an opponent from this attempt.
void MenuScene::CancelMatchmaking() {
    if (photonManager) {
        if (photonManager->IsConnected()) photonManager->DisconnectFromMaster();
        // Cancelling ends the connection watch too: no "Timed Out" after the player left.
        photonManager->StopConnectionWatch();
    }
    StopFindMatchTimeout();
    _matchmaking = _opponentFound = _botChosen = false;
    _pendingPopupAction = nullptr;
    SetBotMatch(false);
    if (_findingMatchPopup) CloseCurrentPopup();
    _findingMatchPopup = {};
}

void MenuScene::OnPhotonDisconnected(Engine::Rooms::DisconnectCause cause) {
    using Engine::Rooms::DisconnectCause;
    // A connection kept from an earlier match may end while the player looks at the menu.
    if (!_matchmaking) return;
    // The clean-up does not depend on the cause, just the message does. A disconnect the client
    // asked for, or one without a cause, ends the attempt silently.
    CancelMatchmaking();
    if (cause == DisconnectCause::None || cause == DisconnectCause::DisconnectByClientLogic) return;
    if (cause == DisconnectCause::ClientTimeout) {
        Message("Timed Out", "Photon connection timed out");
        return;
    }
    Message("Disconnected",
            Engine::Localisation::Format("Unexpected disconnection due to {0}.",
                                         {Engine::Rooms::DisconnectCauseName(cause)}));
}

void MenuScene::OnPhotonMasterTimedOutServer() {
    CancelMatchmaking();
    Message("Timed Out", "Unable to connect to matchmaking server.");
}

void MenuScene::OnPhotonRoomCreationFailed() {
    CancelMatchmaking();
    Message("Room Creation Failed", "Unable to create room");
}

void MenuScene::LoadMatch(bool tutorial) {
    // Cleared before the transition so that a disconnect while the scenes change is ignored by
    // OnPhotonDisconnected, and neither resets the bot setting nor shows a message.
    _matchmaking = false;
    Core::SceneTransition::PerformTransition(tutorial ? Core::SceneNames::TutorialGameScene
                                                      : Core::SceneNames::GameScene);
}

}  // namespace Corvane::Menu
