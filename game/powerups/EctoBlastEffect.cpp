/*
 * Scales the blast picture by weapon level, then looks for ghost colliders around its own position
 * and kills those of the activating side through the lane manager. The radius is fixed in
 * SetupDependencies, so that must run before activation.
 */
#include "game/powerups/EctoBlastEffect.h"

#include "engine/core/GameObject.h"
#include "engine/physics/CircleCollider2D.h"
#include "game/match/board/Ghost.h"
#include "game/match/board/LaneManager.h"
#include "game/powerups/EffectsManager.h"

namespace Corvane::Gameplay::PowerUps {

void EctoBlastEffect::SetupDependencies(PlayerBehaviour* behaviour, bool isLocalPlayer,
                                        int weaponLevel, float lagOffset) {
    WeaponPowerUpEffect::SetupDependencies(behaviour, isLocalPlayer, weaponLevel, lagOffset);
    _effectiveRadius = EffectValue(Core::WeaponType::EctoBlast, weaponLevel);
    _laneManager = Lanes();
}

float EctoBlastEffect::PictureScale(float scaleForMin, float scaleForMax, int weaponLevel) {
    // Each level above 1 adds the whole difference between the two scales. With 1.0 and 1.2, level
    // 1 gives 1.0, level 2 gives 1.2 and level 3 gives 1.4.
    return scaleForMin + (scaleForMax - scaleForMin) * static_cast<float>(weaponLevel - 1);
}

void EctoBlastEffect::ActivateBehaviour() {
    float scale = PictureScale(scaleForMinDistance, scaleForMaxDistance, CurrentLevel);
    Engine::Transform& picture = blastPicture ? *blastPicture : transform();
    picture.SetLocalScale(Engine::Vector3(scale, scale, scale));

    if (!_laneManager) return;
    int n = _laneManager->TotalNumberOfGhosts(IsLocalPlayer);
    // With no ghosts on this side the blast ends here, with its picture scaled but no search and
    // no sound.
    if (n == 0) return;
    Engine::Vector3 at = transform().position();
    auto found = Physics::Physics2D::OverlapCircleAll(Engine::Vector2(at.x, at.y), _effectiveRadius,
                                                      ghostLayerMask, n, &transform());
    int removed = 0;
    for (Physics::CircleCollider2D* collider : found) {
        auto* ghost = collider->gameObject().GetComponentInParent<Units::Ghost>();
        // The search is not told which side to look for, so the other side's ghosts are sorted out
        // here.
        if (!ghost || ghost->IsLocalGhost != IsLocalPlayer) continue;
        // Only kills the lane manager confirms go into the count.
        if (_laneManager->KillGhostFromLane(ghost)) ++removed;
    }
    if (_effectsManager) _effectsManager->CountRemoved(IsLocalPlayer, removed);
    // The sound depends on colliders found, not on kills, so a blast that reached only the other
    // side's ghosts is still heard.
    if (!found.empty()) PlaySound(Core::WeaponType::EctoBlast);
}

}  // namespace Corvane::Gameplay::PowerUps
