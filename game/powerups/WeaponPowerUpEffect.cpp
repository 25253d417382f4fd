/*
 * Holds what the starter of a power-up hands over and answers lookups from it, preferring the
 * shooting behaviour's own data and falling back to a shared manager.
 */
#include "game/powerups/WeaponPowerUpEffect.h"

#include "engine/core/GameObject.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/match/board/LaneManager.h"
#include "game/match/shooting/PlayerBehaviour.h"
#include "game/powerups/EffectsManager.h"

namespace Corvane::Gameplay::PowerUps {

void WeaponPowerUpEffect::OnEnable() {
    // A reused object must not aim at the target of its previous life.
    TargetTransform = nullptr;
    // Only the target is reset here; behaviour, side, level and lag keep their old values until
    // SetupDependencies runs again.
    TargetTransformSet = false;
    TemporaryEffect::OnEnable();
}

void WeaponPowerUpEffect::SetupDependencies(PlayerBehaviour* behaviour, bool isLocalPlayer,
                                            int weaponLevel, float lagOffset) {
    playerBehaviour = behaviour;
    IsLocalPlayer = isLocalPlayer;
    CurrentLevel = weaponLevel;
    LagOffset = lagOffset;
    if (rotationalPivot) rotationalPivot->SetLocalRotationZ(isLocalPlayer ? 0.0f : 180.0f);
}

void WeaponPowerUpEffect::SetupTarget(Engine::Transform* targetTransform) {
    TargetTransform = targetTransform;
    // Set even for a null transform, so the flag tells that a target was given, which the pointer
    // alone cannot.
    TargetTransformSet = true;
}

float WeaponPowerUpEffect::EffectValue(Core::WeaponType powerUpType, int level) const {
    if (playerBehaviour && playerBehaviour->weaponDataScriptable)
        return playerBehaviour->weaponDataScriptable->PowerUpEffectValue(powerUpType, level);
    const SDK::GameInfoManager* info = SDK::GameInfoManager::Instance();
    // With neither source at hand the strength is 0, so a caller gets a number rather than an
    // error.
    return info ? info->GetWeaponEffectStat(powerUpType, level) : 0.0f;
}

LaneManager* WeaponPowerUpEffect::Lanes() const {
    if (playerBehaviour && playerBehaviour->laneManager) return playerBehaviour->laneManager;
    return _effectsManager ? _effectsManager->laneManager : nullptr;
}

}  // namespace Corvane::Gameplay::PowerUps
