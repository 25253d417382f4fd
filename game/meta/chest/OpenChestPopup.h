#pragma once
// The chest reveal: the chest drops, opens, and each press of the popup's button brings the
// next card (every weapon entry of the answer in its order, the coins last); then all cards
// settle into a grid and the next press fetches the account and closes. The player's cards
// of each weapon count up locally as the cards come, so the second card of one weapon shows
// the first one's cards in its progress.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/records/AnswerRecords.h"
#include "common/records/GenericJson.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Prefabs.h"
#include "engine/ui/Image.h"
#include "game/meta/chest/S_ChestRewards.h"
#include "game/ui/AnimatedButton.h"

namespace Corvane::Menu {

class OpenChestPopup : public Engine::Component {
  public:
    static constexpr const char* JumpState = "OpenChestJump";
    static constexpr const char* ShowAllState = "OpenChestShowAllRewards";
    static constexpr float DropSeconds = 0.6f;
    static constexpr float GridCardPause = 0.1f;

    // Authored parts.
    Engine::Ref<Engine::Image> chestImage;
    Engine::Ref<Core::AnimatedButton> popupButton;
    Engine::Ref<Engine::GameObject> chestParticles;
    Engine::Ref<Engine::GameObject> cardParent;  // where cards are made
    Engine::Ref<Engine::GameObject> finalGridParent;
    Engine::Prefab cardTemplate;
    std::string coinSprite;
    std::vector<CardBGSet> cardBackgrounds;  // one per rarity
    Engine::Vector2 spawnPosition{0.0f, -300.0f};
    Engine::Vector2 targetPosition{0.0f, 200.0f};
    Engine::Vector2 gridCell{220.0f, 300.0f};
    int gridColumns = 4;

    void Awake() override;

    void InitOpenChestPopup(const Core::OpenChestReward& reward, Core::ChestType chestType,
                            std::function<void()> onComplete);
    // Events of the chest's animation.
    void OnChestDropComplete();
    void OnShowAllRewards();
    void OnNextRewardShown();
    void OnClickPopupButton();

    const std::vector<Engine::Ref<S_ChestRewards>>& allCards() const { return _allCards; }
    S_ChestRewards* currentCard() const { return _current.get(); }
    size_t cardsLeft() const { return _queue.size(); }
    const std::string& chestState() const { return _chestState; }
    bool closing() const { return _closeOnPress; }
    bool buttonReady() const { return popupButton && popupButton->interactable; }

  private:
    enum class Stage { Dropping, Revealing, ShowingAll, WaitingClose, Refreshing };
    void CreateCards();
    S_ChestRewards* MakeCard(const ChestRewardsEntity& entity, Core::Rarity rarity);
    void RevealNext();
    Engine::Coroutine IeDrop();
    Engine::Coroutine IeShowAll();
    void RefreshAccountAndClose();
    const CardBGSet* BackgroundOf(Core::Rarity rarity) const;

    Core::OpenChestReward _reward;
    Core::ChestType _chestType = Core::ChestType::None;
    std::function<void()> _onComplete;
    std::vector<Engine::Ref<S_ChestRewards>> _allCards;
    std::deque<Engine::Ref<S_ChestRewards>> _queue;
    Engine::Ref<S_ChestRewards> _current;
    std::string _chestState;
    Stage _stage = Stage::Dropping;
    bool _closeOnPress = false;
};

}  // namespace Corvane::Menu
