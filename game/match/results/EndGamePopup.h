#pragma once
// The results screen of a match. Shown once the score upload has succeeded, it reveals both
// players' stars one by one (a star per hit point taken from the other side), then the won,
// lost or draw banner with its background while the trophy change counts up, and finally the
// arrow and the chest won. The player may skip the reveal; proceed refreshes the account from
// the web service and goes back to the menu, offering a retry through the message box when the
// refresh fails.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/records/ChestGameInfo.h"
#include "common/records/EventsData.h"
#include "common/records/GenericJson.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/match/play/ScoreUploadResult.h"
#include "game/match/results/IAccountDetailClient.h"
#include "game/ui/AnimatedButton.h"

namespace Corvane::SDK {
class GameInfoManager;
}

namespace Corvane::Gameplay::UI {

class EndGamePopup : public Engine::Component {
  public:
    static constexpr int MaxStars = 3;
    // An opponent without a name (the bot, a room player with an empty nickname) is shown
    // the way the match screen shows it.
    static constexpr const char* UnnamedOpponent = "Buster";
    static constexpr const char* StarRewardState = "Reward";
    static constexpr const char* BannerInitState = "Init";
    static constexpr float TrophyCountUpSeconds = 1.25f;
    static constexpr float TrophyTickSeconds = 0.1f;
    static constexpr const char* FailTitleTerm = "ErrorMsg/FailErrorHead";

    // Authored parts, set by the builder.
    Engine::Ref<Engine::Text> opponentNameText;
    Engine::Ref<Engine::Animator> opponentStar1Animator;
    Engine::Ref<Engine::Animator> opponentStar2Animator;
    Engine::Ref<Engine::Animator> opponentStar3Animator;
    Engine::Ref<Engine::Text> localPlayerNameText;
    Engine::Ref<Engine::Animator> localPlayerStar1Animator;
    Engine::Ref<Engine::Animator> localPlayerStar2Animator;
    Engine::Ref<Engine::Animator> localPlayerStar3Animator;
    Engine::Ref<Engine::Animator> localPlayerWonTextAnimator;
    Engine::Ref<Engine::Animator> localPlayerLostTextAnimator;
    Engine::Ref<Engine::Animator> localPlayerDrawTextAnimator;
    Engine::Ref<Core::AnimatedButton> skipAnimButton;
    Engine::Ref<Engine::Text> trophyEarnedText;
    Engine::Ref<Engine::GameObject> chestEarnedObject;
    Engine::Ref<Engine::Image> chestEarnedImg;
    Engine::Ref<Engine::Text> chestEarnedText;
    Engine::Ref<Core::AnimatedButton> proceedButton;
    // "Watch replay": shown only when onWatchReplay is set.
    Engine::Ref<Core::AnimatedButton> watchReplayButton;
    std::function<void()> onWatchReplay;
    Engine::Ref<Engine::Image> gainLossTrophyIndicator;
    std::string gainTrophySprite;
    std::string lossTrophySprite;
    Engine::Ref<Engine::Image> backgroundImg;
    std::string winBg;
    std::string loseBg;
    std::string drawBg;
    Engine::Ref<Engine::GameObject> extraDetailPanelSpawnAt;
    // The configuration entry of the chest won; null when none was won.
    const Core::ChestGameInfo* selectedChestInfo = nullptr;

    // Services (none set: the single configuration instance, no account refresh, the scene
    // transition to the menu, no event panels).
    SDK::GameInfoManager* gameInfoManager = nullptr;
    IAccountDetailClient* accountDetailClient = nullptr;
    std::function<void(const std::string& sceneName)> loadScene;
    // The event manager's end-of-match panel for one running event, made under the parent.
    std::function<void(Engine::GameObject* parent, const std::string& eventData,
                       Core::GameEventType eventType)>
        onEndGameShowPanel;
    // What every results screen uses when onEndGameShowPanel is unset (the game's event
    // handlers, installed by the meta-game at start).
    static inline std::function<void(Engine::GameObject* parent, const std::string& eventData,
                                     Core::GameEventType eventType)>
        defaultEndGameShowPanel;

    void Awake() override;
    void OnEnable() override;

    void InitSetup(const std::string& opponentName, const std::string& localPlayerName,
                   int opponentStarsEarned, int localPlayerStarsEarned,
                   const ScoreUploadResult& resultData,
                   const std::vector<Core::EventsData>& eventDatas = {});

    void OnSkipAnimButtonPressed();
    void OnProceedButtonPressed();
    void OnAccountDetailGetSuccess();
    void OnAccountDetailGetFailed(const Core::GenericJson& failure);

    uint8_t OpponentStarsEarned() const { return _opponentStarsEarned; }
    uint8_t LocalPlayerStarsEarned() const { return _localPlayerStarsEarned; }
    bool WonChest() const { return _wonChest; }
    int TrophiesEarned() const { return _trophiesEarned; }
    int CoinsEarned() const { return _coinsEarned; }
    bool SkipAnim() const { return _skipAnim; }
    // True from the screen being shown until its reveal has ended.
    bool RevealRunning() const { return _reveal.IsRunning(); }
    // The banner the result calls for (won, lost or draw), once set up.
    Engine::Animator* ResultBanner() const;
    const std::string& ResultBackground() const;

  private:
    Engine::Coroutine IeRevealSequence();
    Engine::Coroutine IeStarAnimation(Engine::Animator* star);
    Engine::Coroutine IeBannerAnimation();
    Engine::Coroutine IeTrophyCountUp(int value, Engine::Text* text);
    // Plays the state from its start and waits out its length, frame by frame; a skip jumps to
    // the end of skipToEndOf.
    Engine::Coroutine IePlayUntilDoneOrSkipped(Engine::Animator* animator,
                                               const std::string& skipToEndOf);
    void ShowFinalResult();

    uint8_t _opponentStarsEarned = 0;
    uint8_t _localPlayerStarsEarned = 0;
    bool _localPlayerWon = false;  // kept for the record; the banner follows the stars
    bool _wonChest = false;
    int _trophiesEarned = 0;
    int _coinsEarned = 0;
    bool _skipAnim = false;
    Engine::CoroutineHandle _reveal;
};

}  // namespace Corvane::Gameplay::UI
