#pragma once
// One slot of the chest page: which chest it holds, its unlock state, its picture and the
// local countdown of the chest whose unlock is running, with the gems that would open it now.
// The web service keeps the truth; the countdown only tells the player when to ask for the
// open, and a rebuild of the page never restarts one that is running.

#include <optional>
#include <string>

#include "common/records/ChestGameInfo.h"
#include "common/records/PlayerDetails.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/AnimatedButton.h"
#include "game/ui/IconTables.h"

namespace Corvane::Menu {

class ChestManager;

class S_Chest : public Engine::Component {
  public:
    enum class ChestUnlockStatus {
        Empty = 0,
        NotUnlocked = 1,
        Unlocking = 2,
        UnlockComplete = 3,
        DisplayOnly = 4,
    };

    // Authored parts.
    Engine::Ref<Engine::Image> chestImage;
    Engine::Ref<Core::AnimatedButton> chestButton;
    Engine::Ref<Engine::GameObject> innerGlow;
    Engine::Ref<Engine::Text> countdownText;
    Engine::Ref<Engine::Text> unlockTimeText;
    Engine::Ref<Engine::Text> priceText;
    Engine::Ref<Engine::GameObject> openNowPriceGroup;
    Engine::Ref<Engine::GameObject> tapToUnlockHint;
    Engine::Ref<Engine::GameObject> unlockingMarker;
    Engine::Ref<Engine::GameObject> unlockingEffect;
    Engine::Ref<Engine::GameObject> unlockCompleteMarker;

    Engine::Ref<ChestManager> manager;
    int ChestSlot = 0;
    ChestUnlockStatus ThisChestUnlockStatus = ChestUnlockStatus::Empty;
    int minutesPerGem = 0;
    int currentGemsReqInstaUnlock = 0;
    double currentSecondsLeft = -1.0;

    void Awake() override;
    void Start() override;
    void Update() override;

    void SetAndInitChest(const Core::PlayerChestDetails& chest);
    void SetSlotAsEmptyChest();
    void RefreshChestInfo();
    void OnClickChest();
    bool NotInteractable() const;
    int GetGemsReqToInstaUnlock() const { return currentGemsReqInstaUnlock; }
    const Core::ChestGameInfo* GetChestGameInfo() const { return _gameInfo; }
    const Core::ChestIconGroup* GetThisChestIconGroup() const { return _iconGroup; }
    const std::optional<Core::PlayerChestDetails>& chestDetails() const { return _chest; }

    // hours:minutes:seconds, two digits at least each; hours are not capped.
    static std::string ClockText(double seconds);
    // One gem per started minutesPerGem of the time left; 1 when minutesPerGem is below 1.
    static int GemsForInstantUnlock(double secondsLeft, int minutesPerGem);

  private:
    void HideAllParts();
    void SetChestSpriteAndStatus(ChestUnlockStatus status);
    void SetChestToUnlocking(double secondsLeft);
    void SetChestToUnlockComplete();
    void UpdateGemForInstantUnlock();
    void ReadMinutesPerGem();

    std::optional<Core::PlayerChestDetails> _chest;
    const Core::ChestGameInfo* _gameInfo = nullptr;
    const Core::ChestIconGroup* _iconGroup = nullptr;
    float _secondAccumulator = 0.0f;
};

}  // namespace Corvane::Menu
