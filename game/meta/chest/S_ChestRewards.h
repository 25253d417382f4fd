#pragma once
// One card of the chest reveal: a weapon's cards (with the player's progress before them and
// a "new" label for a weapon not owned yet) or the chest's coins. It flies from the chest to
// the middle while it grows, turns its face up, and later sits small in the final grid.

#include <functional>
#include <string>

#include "common/records/SharedTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Color.h"
#include "engine/ui/Easing.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Corvane::Menu {

struct ChestRewardsEntity {
    std::string rewardImg;
    int rewardAmount = 0;
    std::string rewardName;
    std::string rewardRarity;
    std::string rewardCurrentLevelProgress;
    std::string rewardCurrentCardProgress;
    bool isNew = false;
};

struct CardBGSet {
    Core::Rarity rarity = Core::Rarity::Common;
    std::string backCard;
    std::string frontCard;
    // Tints of the two faces (white keeps a picture as drawn).
    Engine::Color backColor = Engine::Color::white();
    Engine::Color frontColor = Engine::Color::white();
};

class S_ChestRewards : public Engine::Component {
  public:
    static constexpr const char* IdleState = "ChestRewardIdle";
    static constexpr const char* RevealSpinState = "ChestRewardRevealSpin";
    static constexpr const char* RevealCardState = "ChestRewardRevealCard";

    // Authored parts.
    Engine::Ref<Engine::Image> cardBackground;
    Engine::Ref<Engine::Image> rewardImage;
    Engine::Ref<Engine::Text> amountText;
    Engine::Ref<Engine::Text> nameText;
    Engine::Ref<Engine::Text> rarityText;
    Engine::Ref<Engine::Text> levelProgressText;
    Engine::Ref<Engine::Text> cardProgressText;
    Engine::Ref<Engine::GameObject> progressGroup;
    Engine::Ref<Engine::GameObject> newLabel;
    Engine::Ref<Engine::GameObject> face;  // everything drawn on the front

    float lerpTime = 3.0f;
    Engine::EaseType lerpType = Engine::EaseType::EaseOutBack;

    void InitChestRewards(const ChestRewardsEntity& entity, const CardBGSet* bgSet);
    // From size 0, to the target over lerpTime; onShown once the face is up.
    void RevealSpin(Engine::Vector2 target, std::function<void()> onShown);
    void SetIdle();
    void ShowInGrid(Engine::GameObject* grid, Engine::Vector2 at);

    const ChestRewardsEntity& entity() const { return _entity; }
    const std::string& state() const { return _state; }
    bool faceUp() const { return _faceUp; }

  private:
    void ShowFront();

    ChestRewardsEntity _entity;
    CardBGSet _bgSet;
    Engine::Vector2 _startPosition{};
    std::string _state;
    bool _faceUp = false;
};

}  // namespace Corvane::Menu
