#pragma once
// The popup of one chest: its name, coin range and card counts, a pointer at its slot, and
// the one action the chest allows now (unlock, open, or open at once for gems). The web
// service decides every action; the popup shows the answer or explains a refusal.

#include <utility>
#include <vector>

#include "common/records/AnswerRecords.h"
#include "common/records/GenericJson.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/AnimatedButton.h"

namespace Corvane::Menu {

class ChestManager;
class S_Chest;

class ChestInfoPopup : public Engine::Component {
  public:
    enum class ChestAction { None, Unlock, Open, InstantOpen };
    struct AnchorPair {
        float minAnchorX = 0.5f;
        float maxAnchorX = 0.5f;
    };

    // Authored parts.
    Engine::Ref<Core::AnimatedButton> actionButton;
    Engine::Ref<Engine::Text> actionButtonText;
    Engine::Ref<Engine::GameObject> openNowGroup;
    Engine::Ref<Engine::Text> openNowPriceText;
    Engine::Ref<Engine::Text> chestNameText;
    Engine::Ref<Engine::Text> coinRangeText;
    Engine::Ref<Engine::Text> commonCountText;
    Engine::Ref<Engine::Text> rareCountText;
    Engine::Ref<Engine::Text> epicCountText;
    Engine::Ref<Engine::GameObject> rareRow;
    Engine::Ref<Engine::GameObject> epicRow;
    Engine::Ref<Engine::RectTransform> topPointer;
    std::vector<AnchorPair> pointerAnchors;  // one per slot

    void Awake() override;
    void Update() override;

    void InitChestInfo(S_Chest* slot, ChestManager* manager);
    void OnClickActionButton();

    ChestAction currentAction() const { return _action; }
    S_Chest* selectedChest() const { return _chest.get(); }

  private:
    void UnlockChest();
    void OpenChest(int gems);
    void OnOpenChestSuccess(const Core::OpenChestReward& reward);
    void ClosePopup();

    Engine::Ref<S_Chest> _chest;
    Engine::Ref<ChestManager> _manager;
    ChestAction _action = ChestAction::None;
};

}  // namespace Corvane::Menu
