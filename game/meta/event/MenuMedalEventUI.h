#pragma once
// The medal event's page: the player's medals, the event's time left, the wagers with the
// chance of each reward category, and the reward tiles. A draw is the web service's; the page
// then walks a highlight over the tiles for a fixed time, settles on the drawn reward, blinks
// it and shows it in a popup, with touches blocked from the draw until the popup is up.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/records/MedalEventConfig.h"
#include "common/records/MetaRecords.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/ui/Color.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/AnimatedButton.h"

namespace Corvane::Menu {

class MedalRewardData;
class MedalWagerButton;

class MenuMedalEventUI : public Engine::Component {
  public:
    struct RewardLook {
        Engine::Color normal;
        Engine::Color glow;
    };

    // Authored parts.
    Engine::Ref<Engine::Text> medalCountText;
    Engine::Ref<Engine::Text> eventTimeText;
    Engine::Ref<Engine::RectTransform> wagerSelectionIndicator;
    Engine::Ref<Engine::GameObject> wagerContainer;
    std::function<MedalWagerButton*(Engine::GameObject*)> makeWager;
    Engine::Ref<Engine::GameObject> rewardGrid;
    std::function<MedalRewardData*(Engine::GameObject*)> makeTile;
    std::function<void(Engine::GameObject*)> makeLimitedBadge;
    Engine::Ref<Core::AnimatedButton> drawButton;
    std::string coinSprite = "Sprites/Icons/Coin.svg";
    std::string gemSprite = "Sprites/Icons/Gem.svg";
    RewardLook commonLook, rareLook, epicLook, limitedLook;
    Engine::Color selectedWagerLook, notSelectedWagerLook;
    float gridCellWidth = 600.0f;
    float rowHeight = 300.0f;
    int rewardsNormalWidth = 200;
    int rewardsSpecialWidth = 300;
    float spinRewardAnimDuration = 10.0f;

    Core::MedalEventData medalEventData;
    Core::MedalEventConfigData medalEventConfig;
    std::vector<Engine::Ref<MedalWagerButton>> availableWagerButtons;
    std::vector<Engine::Ref<MedalRewardData>> availableRewardDatas;
    Engine::Ref<MedalWagerButton> selectedWagerButton;
    float spinRewardCurrTime = 0.0f;
    std::optional<Core::MedalEventRewardData> currentRewardedData;
    Engine::Ref<MedalRewardData> selectedRewardData;
    int currentRewardIndex = -1;
    int cachedRewardIndex = 0;
    int currentGlowRewardIndex = -1;
    int prevGlowRewardIndex = -1;

    void Awake() override;
    void Start() override;

    void OnConfirmWager();
    void OnClickWager(MedalWagerButton* button);
    std::string GetMedalRewardSprite(Core::ItemType type, const std::string& itemGet) const;
    Engine::Color GetRewardBackground(const Core::MedalEventRewardData& reward) const;
    Engine::Color GetRewardGlowBackground(const Core::MedalEventRewardData& reward) const;
    void AddLimitedBadge(Engine::GameObject* tileBackground);
    void RefreshEventData();

    bool busy() const { return _busy; }
    // The tile the spin lit, in lighting order (for watching the walk).
    const std::vector<int>& litTiles() const { return _litTiles; }

  private:
    void SpawnRewardsData();
    void SpawnWagers();
    void SetSelectedRewardProbability(MedalWagerButton* button);
    void ActivateCurrentRewardGlow(int index);
    void RefreshPlayerData(const Core::MedalEventRewardData& reward);
    int Advance(int index) const;
    Engine::Coroutine IeSelectFirstWager();
    Engine::Coroutine IEStartCountdownTimer(double timeLeft);
    Engine::Coroutine IEPlaySpinRewardAnim();
    Engine::Coroutine IEStartIsTimerUp();
    Engine::Coroutine IESetAnimToFinalReward();
    Engine::Coroutine IEStartSpinRewardGlowBlink();
    void ShowRewardPopup();
    void Block(bool on);

    bool _busy = false;
    std::vector<int> _litTiles;
};

}  // namespace Corvane::Menu
