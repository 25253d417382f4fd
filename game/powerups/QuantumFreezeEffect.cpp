/*
 * Sends one freeze duration, looked up for the current level, to every lane as a movement factor
 * of 0 and then to the ghost spawner. Both targets are fetched in SetupDependencies, which
 * therefore has to run before ActivateBehaviour; a missing one is skipped.
 */
#include "game/powerups/QuantumFreezeEffect.h"

#include "game/match/board/GhostSpawner.h"
#include "game/match/board/LaneManager.h"
#include "game/powerups/EffectsManager.h"

namespace Corvane::Gameplay::PowerUps {

void QuantumFreezeEffect::SetupDependencies(PlayerBehaviour* behaviour, bool isLocalPlayer,
                                            int weaponLevel, float lagOffset) {
    WeaponPowerUpEffect::SetupDependencies(behaviour, isLocalPlayer, weaponLevel, lagOffset);
    _laneManager = Lanes();
    _ghostSpawner = _effectsManager ? _effectsManager->ghostSpawner : nullptr;
}

void QuantumFreezeEffect::ActivateBehaviour() {
    float duration = EffectValue(Core::WeaponType::QuantumFreeze, CurrentLevel);
    if (_laneManager)
        for (int lane = 0; lane < _laneManager->MaxLanes(); ++lane)
            _laneManager->ApplyMovementEffectToAll(lane, IsLocalPlayer, 0.0f, duration, LagOffset,
                                                   Core::WeaponType::QuantumFreeze);
    // The spawner gets the same duration as the lanes but not the lag offset.
    if (_ghostSpawner) _ghostSpawner->OnQuantumFreezeActivated(duration, IsLocalPlayer);
    PlaySound(Core::WeaponType::QuantumFreeze);
}

}  // namespace Corvane::Gameplay::PowerUps
