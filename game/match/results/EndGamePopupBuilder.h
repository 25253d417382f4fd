#pragma once
// Builds the results screen of a match and joins it to the match screen: a full-screen layer
// with the result background, the opponent's name and stars at the top, the banner and the
// trophy change in the middle, the local player's stars and name below, the chest won, and the
// skip and proceed buttons. It is built hidden; the match screen's results hook shows it and
// fills it in from the result record.

#include <memory>
#include <string>

#include "engine/ui/AnimatorController.h"

namespace Engine {
class GameObject;
}

namespace Corvane::Gameplay::UI {

class EndGamePopup;
class GameUiManager;
struct EndGamePopUpData;

class EndGamePopupBuilder {
  public:
    using ControllerPtr = std::shared_ptr<const Engine::AnimatorController>;

    static constexpr int SortingOrder = 500;
    static constexpr float StarRewardSeconds = 0.45f;
    static constexpr float BannerInitSeconds = 0.6f;

    static constexpr const char* WonBannerTerm = "InGame/ResultWonHeader";
    static constexpr const char* LostBannerTerm = "InGame/ResultLostHeader";
    static constexpr const char* DrawBannerTerm = "InGame/ResultDrawHeader";
    static constexpr const char* SkipTerm = "InGame/ResultSkipButton";
    static constexpr const char* ProceedTerm = "InGame/ResultProceedButton";
    static constexpr const char* WatchReplayTerm = "InGame/ResultWatchReplayButton";

    static constexpr const char* StarSprite = "Sprites/UI/Results/Star.svg";
    static constexpr const char* WinBgSprite = "Sprites/UI/Results/WinBg.svg";
    static constexpr const char* LoseBgSprite = "Sprites/UI/Results/LoseBg.svg";
    static constexpr const char* DrawBgSprite = "Sprites/UI/Results/DrawBg.svg";
    static constexpr const char* BannerSprite = "Sprites/UI/Results/Banner.svg";
    static constexpr const char* GainTrophySprite = "Sprites/UI/Results/TrophyGain.svg";
    static constexpr const char* LossTrophySprite = "Sprites/UI/Results/TrophyLoss.svg";
    static constexpr const char* TrophySprite = "Sprites/UI/Results/Trophy.svg";

    // Under parent (a canvas of the match screen); without one, on a canvas of its own. The
    // screen comes back hidden.
    static EndGamePopup* Build(Engine::GameObject* parent = nullptr);

    // The match screen's results hook shows this screen with the record it is given.
    static void ConnectTo(GameUiManager& gameUi, EndGamePopup& popup);
    // Shows the screen and fills it in, in the same frame, as the match end does.
    static void Show(EndGamePopup& popup, const EndGamePopUpData& data);

    // "Idle" (default: the dim, unearned star), "Reward" (the star lights up) and "Earned".
    static ControllerPtr StarAnimations();
    // "Init" (default: the banner drops in) and "Shown".
    static ControllerPtr BannerAnimations();
};

}  // namespace Corvane::Gameplay::UI
