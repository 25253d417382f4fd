#pragma once
// The menu scene's coordinator ("MenuScene"), the hub between matches: the header with the
// player's name, avatar, coins, gems, trophies and rank; the page row (a snapping carousel)
// with its navigation highlight; the shop, leaderboard and news buttons; the unread-news
// marker; and the play button's matchmaking: connect to the room service, ask the web service
// for a room, join it or create and register one, wait for a second player or choose a bot,
// and hand over to the match scene.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/records/GenericJson.h"
#include "common/records/MetaRecords.h"
#include "common/records/SharedTypes.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/platform/rooms/RoomTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/AnimatedButton.h"
#include "game/ui/BaseScene.h"

namespace Corvane::Menu {

class FindingMatchPopup;
class MenuPhotonManager;
class NavigatorManager;
class S_MenuScrolling;

class MenuScene : public Core::BaseScene {
  public:
    static constexpr const char* TutorialRoom = "Tutorial match";
    static constexpr float TutorialOpponentWait = 2.0f;

    Engine::Ref<Engine::Text> usernameText, coinText, gemText, trophyText, rankText;
    Engine::Ref<Engine::GameObject> rankHeader;
    Engine::Ref<Engine::Image> avatarImage;
    Engine::Ref<S_MenuScrolling> menuScrolling;
    int startPage = 1;
    // The row's pages in order; their templates hear which one is shown.
    std::vector<Engine::Ref<Engine::GameObject>> pages;
    void ShowPage(int page);
    Engine::Ref<NavigatorManager> navigatorManager;
    Engine::Ref<Engine::GameObject> unreadNewsMarker;
    Engine::Ref<Core::AnimatedButton> playButton;
    // The weapon and character edit panel, made from its template on first use.
    Engine::Ref<Engine::GameObject> editPanel;

    // ---- matchmaking ----
    Engine::Ref<MenuPhotonManager> photonManager;
    Engine::CoroutineHandle coFindMatchTimeout;
    Engine::Ref<FindingMatchPopup> _findingMatchPopup;
    // Unset, the game configuration's matchmakeTimeout.
    std::optional<int> matchmakeTimeoutOverride;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void UpdatePlayerDetails();
    void RefreshPlayerRank(int rank);
    static bool HaveUnreadNews();
    void CheckForDCPenalty();
    void OnClickShop();
    void OpenShopToPremium();
    void OnClickLeaderboard();
    void OnClickTVNews();
    void OnClickSettings();
    void OnClickEditCharacter();

    // ---- matchmaking handlers ----
    void OnPlayButtonPressed();
    void CommenceConnectionToMaster();
    void OnConnectedToMaster();
    void OnFindMatchAPISuccess(const Core::MatchmakingDetails& details);
    void OnFindMatchAPIFailed(const Core::GenericJson& error);
    void OnPhotonJoinRoomFailed();
    void OnPhotonRoomCreated(const std::string& roomName);
    void OnPhotonJoinedNewRoom();
    void OnPhotonRoomFilled();
    void OnPhotonDisconnected(Engine::Rooms::DisconnectCause cause);
    void OnPhotonMasterTimedOutServer();
    void OnPhotonRoomCreationFailed();
    void CommenceBotMatch();
    void CommenceBotMatch_Tutorial();
    void StopFindMatchTimeout();
    void CancelMatchmaking();

    // What a bot match draws from the room's creation stamp: the weapon first, then the
    // character.
    static std::pair<Core::WeaponType, Core::CharacterType> DrawBotLoadout(int creationTimestamp);
    // A bot match's seed: the one the web service issued for the player's own room, or the
    // room's creation stamp where it issued none.
    static int BotMatchSeed(int creationTimestamp);
    // The tutorial opponent's trophies: never below 1.
    static int TutorialOpponentTrophies(int playerTrophies, int creationTimestamp);

    bool BotChosen() const { return _botChosen; }
    bool OpponentFound() const { return _opponentFound; }
    int MatchmakeTimeout() const;

  private:
    bool _pagesReady = false;  // the row has settled on its start page
    // Back from the shop, the character carousels rest again and show the equipped character.
    void RestoreCharacterCarousels();
    void RegisterMatchmakingCallbacks();
    void ShowFindingMatchPopup();
    void CreateOwnRoom();
    Engine::Coroutine IeFindMatchTimeout(float seconds);
    Engine::Coroutine IeTutorialRoad();
    void LoadMatch(bool tutorial);
    // Runs at once with the popup open, or as soon as it has opened.
    void WithPopup(std::function<void(FindingMatchPopup&)> action);
    int CreationTimestamp() const;

    std::function<void(FindingMatchPopup&)> _pendingPopupAction;
    bool _botAfterCreate = false;
    // The player's own room waits for the web service's answer, which carries the bot's seed.
    bool _ownRoom = false;
    bool _createAnswered = false;
    bool _botAwaitsAnswer = false;
    bool _tutorialRoad = false;
    bool _timerArmed = false;
    bool _botChosen = false;
    bool _opponentFound = false;
    bool _matchmaking = false;
};

}  // namespace Corvane::Menu
