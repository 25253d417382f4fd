/*
 * Turns a full charge into a running effect or a power-up bullet. Three of the entry points share
 * one path: find the shooter, confirm that its weapon has a pool, take an effect object, place it,
 * set it up and count the start. The bullet path only fires and resets the charge, leaving the
 * effect and its count to the in-place start. Where a charge is reset, that comes after every
 * early return, so a failed start does not use it up.
 */
#include "game/powerups/PowerUpStarter.h"

#include "engine/core/GameObject.h"
#include "game/match/board/Ghost.h"
#include "game/match/board/SceneSiblings.h"
#include "game/match/shooting/Bullet.h"
#include "game/match/shooting/PlayerBehaviour.h"
#include "game/match/shooting/PlayerCharacter.h"
#include "game/powerups/EffectsManager.h"
#include "game/powerups/WeaponPowerUpEffect.h"

namespace Corvane::Gameplay::PowerUps {

void PowerUpStarter::Awake() {
    if (!playerBehaviour) playerBehaviour = FindSceneSibling<PlayerBehaviour>(*this);
    if (!effectsManager) effectsManager = FindSceneSibling<EffectsManager>(*this);
}

const char* PowerUpStarter::ActivationSound(Core::WeaponType weaponType) {
    if (weaponType == Core::WeaponType::DualShot) return nullptr;
    return TemporaryEffect::SoundFor(weaponType);
}

void PowerUpStarter::PlaySound(Core::WeaponType weaponType) {
    // A null name stands for a weapon without an activation sound, and nothing is played for it.
    if (const char* sfx = ActivationSound(weaponType); sfx && effectsManager)
        effectsManager->PlaySfx(sfx);
}

void PowerUpStarter::CommencePowerUpUsage(bool isLocalPlayer, float lagOffset) {
    if (!playerBehaviour || !effectsManager) return;
    PlayerCharacter* shooter = playerBehaviour->CharacterOf(isLocalPlayer);
    if (!shooter) return;
    Core::WeaponType type = shooter->WeaponType();
    if (!effectsManager->HasPowerUpActivationEffect(type)) return;
    WeaponPowerUpEffect* effect = effectsManager->GetPowerUpActivationEffectObject(type);
    if (!effect) return;
    // The place is set before the set-up call, since an effect may read its own position there, as
    // LaserBeamEffect does.
    effect->transform().SetPosition(shooter->transform().position());
    effect->SetupDependencies(playerBehaviour, isLocalPlayer, shooter->WeaponLevel(), lagOffset);
    effectsManager->CountStarted(isLocalPlayer);
    PlaySound(type);
    shooter->ResetPowerUpKillCount();
}

void PowerUpStarter::CommencePowerUpUsageDirectional(bool isLocalPlayer,
                                                     Engine::Transform* directionTarget,
                                                     float lagOffset) {
    if (!playerBehaviour || !effectsManager) return;
    PlayerCharacter* shooter = playerBehaviour->CharacterOf(isLocalPlayer);
    if (!shooter) return;
    Core::WeaponType type = shooter->WeaponType();
    if (!effectsManager->HasPowerUpActivationEffect(type)) return;
    WeaponPowerUpEffect* effect = effectsManager->GetPowerUpActivationEffectObject(type);
    if (!effect) return;
    Engine::Vector2 muzzle = shooter->FiringPivotPos();
    effect->transform().SetPosition(Engine::Vector3(muzzle.x, muzzle.y, 0.0f));
    // The target has to be known before SetupDependencies, where LaserBeamEffect fixes its
    // direction. Given afterwards, it would leave the beam pointing along its old facing.
    effect->SetupTarget(directionTarget);
    effect->SetupDependencies(playerBehaviour, isLocalPlayer, shooter->WeaponLevel(), lagOffset);
    effectsManager->CountStarted(isLocalPlayer);
    // No sound is requested in this method; LaserBeamEffect asks for its own when it activates.
    shooter->ResetPowerUpKillCount();
}

void PowerUpStarter::CommencePowerUpUsageBulletBased(bool isLocalPlayer, Units::Ghost* targetGhost,
                                                     float lagOffset) {
    // The effects manager is not needed here, because only a bullet leaves now. The effect object
    // is taken later, in CommencePowerUpUsageInPlace.
    if (!playerBehaviour || !targetGhost) return;
    PlayerCharacter* shooter = playerBehaviour->CharacterOf(isLocalPlayer);
    if (!shooter) return;
    Bullet* bullet = playerBehaviour->GetBullet(shooter->WeaponType());
    if (!bullet) return;  // the charge stays full; the next shot tries again
    shooter->ShootAtGhost(targetGhost, bullet, lagOffset);
    // The charge is spent at firing and not at the hit, so kills made while the bullet flies
    // already count toward the next one.
    shooter->ResetPowerUpKillCount();
}

void PowerUpStarter::CommencePowerUpUsageInPlace(bool isLocalPlayer,
                                                 Engine::Vector2 spawnPosition) {
    if (!playerBehaviour || !effectsManager) return;
    PlayerCharacter* shooter = playerBehaviour->CharacterOf(isLocalPlayer);
    if (!shooter) return;
    // The type is read from the shooter at the time of the hit; the bullet's own type is not
    // passed in.
    Core::WeaponType type = shooter->WeaponType();
    if (!effectsManager->HasPowerUpActivationEffect(type)) return;
    WeaponPowerUpEffect* effect = effectsManager->GetPowerUpActivationEffectObject(type);
    if (!effect) return;
    effect->transform().SetPosition(Engine::Vector3(spawnPosition.x, spawnPosition.y, 0.0f));
    effect->SetupDependencies(playerBehaviour, isLocalPlayer, shooter->WeaponLevel(), 0.0f);
    // The charge is left alone: it was reset when the bullet was fired, and a second reset would
    // throw away kills made since.
    effectsManager->CountStarted(isLocalPlayer);
}

}  // namespace Corvane::Gameplay::PowerUps
