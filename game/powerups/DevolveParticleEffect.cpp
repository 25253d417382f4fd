/*
 * Works out how many ghosts the current weapon level may freeze and hands the choice and the
 * freezing to the lane manager. SetupDependencies must run first, since it supplies the level, the
 * side and the lanes.
 */
#include "game/powerups/DevolveParticleEffect.h"

#include <cmath>

#include "game/match/board/LaneManager.h"

namespace Corvane::Gameplay::PowerUps {

void DevolveParticleEffect::SetupDependencies(PlayerBehaviour* behaviour, bool isLocalPlayer,
                                              int weaponLevel, float lagOffset) {
    WeaponPowerUpEffect::SetupDependencies(behaviour, isLocalPlayer, weaponLevel, lagOffset);
    _laneManager = Lanes();
}

void DevolveParticleEffect::ActivateBehaviour() {
    // Whole stats are kept whole: 3 is 3 ghosts, not 4 from float noise.
    double stat = EffectValue(Core::WeaponType::DevolveParticle, CurrentLevel);
    // A stat of 2.1 gives 3 ghosts. A stat of 0 gives 0, which skips the freeze, though the sound
    // still plays.
    int cap = static_cast<int>(std::ceil(stat - 1e-6));
    if (_laneManager && cap > 0)
        _laneManager->ApplyMovementEffectToSpecific(IsLocalPlayer, 0.0f, freezeDuration, LagOffset,
                                                    Core::WeaponType::DevolveParticle, cap);
    PlaySound(Core::WeaponType::DevolveParticle);
}

}  // namespace Corvane::Gameplay::PowerUps
