#include "game/powerups/PowerUpUnitEffect.h"

namespace Corvane::Gameplay::PowerUps {

void PowerUpUnitEffect::ActivateEffect(float /*effectDuration*/, Units::Ghost& /*ghost*/) {
    GhostKilled = false;
}

void PowerUpUnitEffect::OnGhostKilled() {
    GhostKilled = true;
    // The ghost forgets its visuals when it dies; its pooled object may soon carry another
    // ghost, which must not hear about this one.
    _onEffectFinishedAction = nullptr;
}

void PowerUpUnitEffect::OnDisable() {
    auto action = std::move(_onEffectFinishedAction);
    _onEffectFinishedAction = nullptr;
    if (action) action(this);
}

}  // namespace Corvane::Gameplay::PowerUps
