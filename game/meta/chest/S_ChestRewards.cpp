/*
 * Shows one reward card through its reveal. InitChestRewards fills it in face down, RevealSpin
 * moves and grows it before ShowFront turns it over, SetIdle shrinks it out of sight, and
 * ShowInGrid brings it back in a compact form. The entity and background set are kept as copies,
 * so later steps don't depend on the caller's data. Position and scale are shared with running
 * tweens, which is why SetIdle and ShowInGrid cancel those before setting their own values.
 */
#include "game/meta/chest/S_ChestRewards.h"

#include "engine/core/GameObject.h"
#include "engine/platform/localisation/Localisation.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Tween.h"
#include "game/meta/MetaUi.h"
#include "game/ui/S_AudioManager.h"

namespace Corvane::Menu {

// The card must already stand at its spawn point, since its current position is stored as the
// start of the spin. A null bgSet gives empty sprites with white tints, and the progress group
// shows only when both progress texts are filled.
void S_ChestRewards::InitChestRewards(const ChestRewardsEntity& entity, const CardBGSet* bgSet) {
    _entity = entity;
    _bgSet = bgSet ? *bgSet : CardBGSet{};
    if (auto* rect = gameObject().GetComponent<Engine::RectTransform>())
        _startPosition = rect->anchoredPosition();
    if (cardBackground) {
        cardBackground->SetSprite(_bgSet.backCard);
        cardBackground->SetColor(_bgSet.backColor);
    }
    MetaUi::SetActive(newLabel, entity.isNew);
    MetaUi::SetActive(progressGroup, !entity.rewardCurrentLevelProgress.empty() &&
                                         !entity.rewardCurrentCardProgress.empty());
    MetaUi::SetText(levelProgressText, entity.rewardCurrentLevelProgress);
    MetaUi::SetText(cardProgressText, entity.rewardCurrentCardProgress);
    MetaUi::SetText(amountText,
                    Engine::Localisation::GetFormatted("Chest/OpenChestRewardQuantity",
                                                       {std::to_string(entity.rewardAmount)}));
    MetaUi::SetText(nameText, entity.rewardName);
    MetaUi::SetText(rarityText, entity.rewardRarity);
    if (rewardImage) rewardImage->SetSprite(entity.rewardImg);
    MetaUi::SetActive(face, false);
    _faceUp = false;
}

// Move and scale run side by side for lerpTime, and the end of the scale tween turns the card.
// With the default EaseOutBack the card grows slightly past full size before settling.
void S_ChestRewards::RevealSpin(Engine::Vector2 target, std::function<void()> onShown) {
    _state = RevealSpinState;
    gameObject().SetActive(true);
    transform().SetLocalScale({0.0f, 0.0f, 1.0f});
    if (auto* rect = gameObject().GetComponent<Engine::RectTransform>())
        rect->SetAnchoredPosition(_startPosition);
    Core::S_AudioManager::PlaySound(Core::Sfx::Chest_Card_Spin);
    Engine::Tween::MoveLocal(&gameObject(), {target.x, target.y, 0.0f}, lerpTime);
    Engine::Ref<S_ChestRewards> self(this);
    Engine::Tween::Scale(&gameObject(), {1.0f, 1.0f, 1.0f}, lerpTime)
        .SetEase(lerpType)
        .SetOnComplete([self, onShown] {
            // If the card is gone, onShown is dropped too. Otherwise the face is up before onShown
            // runs, so the popup's button comes back only for a readable card.
            if (!self) return;
            Core::S_AudioManager::PlaySound(Core::Sfx::Chest_Card_Display);
            self->_state = RevealCardState;
            self->ShowFront();
            if (onShown) onShown();
        });
}

void S_ChestRewards::ShowFront() {
    if (cardBackground) {
        cardBackground->SetSprite(_bgSet.frontCard);
        cardBackground->SetColor(_bgSet.frontColor);
    }
    MetaUi::SetActive(face, true);
    _faceUp = true;
}

// Zero scale hides the card while its object stays active. Cancelling first keeps a running tween
// from growing it again.
void S_ChestRewards::SetIdle() {
    _state = IdleState;
    Engine::Tween::Cancel(&gameObject());
    transform().SetLocalScale({0.0f, 0.0f, 1.0f});
}

void S_ChestRewards::ShowInGrid(Engine::GameObject* grid, Engine::Vector2 at) {
    Engine::Tween::Cancel(&gameObject());
    // Reparenting comes before positioning because an anchored position is relative to the parent.
    // A null grid leaves the card under its present parent.
    if (grid) transform().SetParent(&grid->transform(), false);
    if (auto* rect = gameObject().GetComponent<Engine::RectTransform>())
        rect->SetAnchoredPosition(at);
    _state = RevealCardState;
    ShowFront();
    // Restores the size that SetIdle took to zero.
    transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    MetaUi::SetActive(progressGroup, false);
    if (rarityText) rarityText->gameObject().SetActive(false);
    if (nameText) nameText->gameObject().SetActive(false);
    MetaUi::SetText(amountText,
                    Engine::Localisation::GetFormatted("Chest/OpenChestRewardQuantitySmall",
                                                       {std::to_string(_entity.rewardAmount)}));
}

}  // namespace Corvane::Menu
