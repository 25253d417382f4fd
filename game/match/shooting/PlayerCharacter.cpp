/*
 * Fires for one side and keeps its power-up charge. ShootAtGhost places a bullet at the muzzle and
 * gives it a callback; on impact OnBulletReachedGhost reports a kill or a failure to
 * PlayerBehaviour and then adds charge or starts the power-up's effect. A full charge stays until
 * ResetPowerUpKillCount. The PlayerBehaviour must be set before SetupPlayerData, which reads the
 * weapon table and the kills needed through it.
 */
#include "game/match/shooting/PlayerCharacter.h"

#include "game/match/board/Ghost.h"
#include "game/match/board/LaneManager.h"
#include "game/match/shooting/Bullet.h"
#include "game/match/shooting/PlayerBehaviour.h"

namespace Corvane::Gameplay {

void PlayerCharacter::SetupPlayerData(Core::WeaponType weaponType, int weaponLevel,
                                      bool isLocalPlayer) {
    _weaponType = weaponType;
    _weaponLevel = weaponLevel;
    _isLocalPlayer = isLocalPlayer;
    // Clears the previous weapon's data; if the table has no entry, the defaults remain and the
    // power-up counts as InstantActivate.
    _weaponParam = {};
    _weaponParam.weaponType = weaponType;
    if (_playerBehaviour && _playerBehaviour->weaponDataScriptable)
        if (const auto* entry = _playerBehaviour->weaponDataScriptable->GetWeaponParam(weaponType))
            _weaponParam = *entry;
    _powerUpKillActivationNum =
        _playerBehaviour ? _playerBehaviour->PowerUpKillsNeeded(weaponType) : 100;
    _powerUpKillCharge = 0;
    SetActivePowerUpReadyObj(false);
    SetupSprites();
}

const char* PlayerCharacter::FireAnimationFor(int laneIndex, int laneCount) {
    // With four lanes, 0 is left, 3 is right, and 1 and 2 are middle. A single lane counts as
    // left, since this test comes first.
    if (laneIndex == 0) return "LeftFire";
    if (laneIndex == laneCount - 1) return "RightFire";
    return "MidFire";
}

void PlayerCharacter::ShootAtGhost(Units::Ghost* theGhost, Bullet* bulletToUse,
                                   float commandDelayed) {
    if (!theGhost || !bulletToUse) return;
    int lanes = 4;
    if (_playerBehaviour && _playerBehaviour->laneManager &&
        _playerBehaviour->laneManager->MaxLanes() > 0)
        lanes = _playerBehaviour->laneManager->MaxLanes();
    _lastFireAnimation = FireAnimationFor(theGhost->LaneIndex, lanes);
    ++_fireAnimationPlays;
    if (characterAnimator) {
        if (characterAnimator->HasState(_lastFireAnimation))
            characterAnimator->Play(_lastFireAnimation);
        // A duration of 0.25 gives speed 4, so a clip one second long plays in a quarter of a
        // second.
        if (fireAnimationDuration > 0.0f) characterAnimator->SetSpeed(1.0f / fireAnimationDuration);
    }
    theGhost->OnBulletTargetedGhost();
    Engine::Vector2 muzzle = FiringPivotPos();
    // Must come before CommenceFiring, which reads the position for rotation and speed.
    bulletToUse->transform().SetPosition(Engine::Vector3(muzzle.x, muzzle.y, 0.0f));
    // The bullet may land after this character is gone; the Ref then turns the callback into a
    // no-op.
    Engine::Ref<PlayerCharacter> self(this);
    bulletToUse->CommenceFiring(
        theGhost,
        [self](Units::Ghost* ghost, Core::WeaponType source) {
            if (self) self->OnBulletReachedGhost(ghost, source);
        },
        commandDelayed);
}

void PlayerCharacter::OnBulletReachedGhost(Units::Ghost* ghostTarget,
                                           Core::WeaponType bulletWeaponTypeSource) {
    if (!_playerBehaviour) return;
    // Taken before the kill, which may move or recycle the ghost.
    Engine::Vector3 at = ghostTarget ? ghostTarget->transform().position() : Engine::Vector3{};
    if (ghostTarget)
        _playerBehaviour->KillGhost(ghostTarget, Core::WeaponType::Default);
    else
        _playerBehaviour->OnKillFailed(_isLocalPlayer);
    // An ordinary bullet adds charge even when its ghost had already gone.
    if (bulletWeaponTypeSource == Core::WeaponType::Default)
        IncrementPowerUpKillCount();
    else
        _playerBehaviour->CommencePowerUpUsageInPlace(_isLocalPlayer, Engine::Vector2(at.x, at.y));
}

bool PlayerCharacter::PowerUpReady() const {
    return _weaponType != Core::WeaponType::Default &&
           _powerUpKillCharge >= _powerUpKillActivationNum;
}

void PlayerCharacter::IncrementPowerUpKillCount() {
    // Charge stops at the threshold, so the code below runs once per charge. With 3 kills needed,
    // impacts 1 and 2 return at the second check and the third lights the ready object or starts
    // the power-up.
    if (PowerUpReady()) return;
    if (_playerBehaviour && _playerBehaviour->IsPowerUpActive(_isLocalPlayer)) return;
    ++_powerUpKillCharge;
    if (!PowerUpReady()) return;
    if (_weaponParam.powerUpActivationType != Core::PowerUpActivationType::InstantActivate)
        SetActivePowerUpReadyObj(true);
    else if (_playerBehaviour)
        _playerBehaviour->CommencePowerUpUsage(_isLocalPlayer, 0.0f);
}

void PlayerCharacter::ResetPowerUpKillCount() {
    _powerUpKillCharge = 0;
    SetActivePowerUpReadyObj(false);
}

void PlayerCharacter::SetActivePowerUpReadyObj(bool value) {
    if (powerUpReadyObject && powerUpReadyObject->activeSelf() != value)
        powerUpReadyObject->SetActive(value);
}

Engine::Vector2 PlayerCharacter::FiringPivotPos() const {
    Engine::Vector3 p =
        aimingPivotTransform ? aimingPivotTransform->position() : transform().position();
    return {p.x, p.y};
}

}  // namespace Corvane::Gameplay
