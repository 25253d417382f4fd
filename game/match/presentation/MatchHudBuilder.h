#pragma once
// Builds the match screen's heads-up layer: the opponent's name and character at the top, the
// waiting panel over the board until the match is set up, and the two red edge flashes (the
// local barrier at the bottom, the opponent's at the top) with their indicator animations.

#include <memory>

#include "engine/ui/AnimatorController.h"

namespace Engine {
class GameObject;
}

namespace Corvane::Gameplay::UI {

class MatchHud;

class MatchHudBuilder {
  public:
    using ControllerPtr = std::shared_ptr<const Engine::AnimatorController>;

    static constexpr int SortingOrder = 100;
    static constexpr float FlashSeconds = 0.5f;
    static constexpr const char* WaitingTerm = "InGame/WaitingForPlayer";

    // Under parent (a canvas); without one, on a canvas of its own.
    static MatchHud* Build(Engine::GameObject* parent = nullptr);

    // "Idle" (default, clear), "PlayerDmgIndicator" and "OppDmgIndicator" (a red flash).
    static ControllerPtr DamageIndicatorAnimations();
};

}  // namespace Corvane::Gameplay::UI
