/*
 * Runs a beam that widens, holds and narrows, killing ghosts along its line as it goes. One width
 * factor between 0 and 1 drives both the drawn scale and the sweep's radius, so what is seen and
 * what kills change together. Set-up fixes the direction and the stay time, and activation starts
 * the coroutine that steps through the three phases. The object must be placed and its target
 * given before set-up, because the direction is worked out there.
 */
#include "game/powerups/LaserBeamEffect.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CircleCollider2D.h"
#include "game/match/board/Ghost.h"
#include "game/match/board/LaneManager.h"
#include "game/match/shooting/Bullet.h"
#include "game/powerups/EffectsManager.h"
#include "game/ui/ParticleEffect.h"

namespace Corvane::Gameplay::PowerUps {

void LaserBeamEffect::Awake() {
    WeaponPowerUpEffect::Awake();
    // Kept as the fixed base for ApplyWidth; scaling from the current value instead would compound
    // at every step.
    if (beamsTransform) _oriBeamLocalXScale = beamsTransform->localScale().x;
    // The buffer's size limits how many hits one sweep can return. A setting of zero or less
    // leaves it empty, which switches the collision check off.
    _hits.assign(static_cast<size_t>(std::max(0, maxCachedRaycastHits)), {});
}

void LaserBeamEffect::OnEnable() {
    // A finished run leaves the factor at 0, so a reused object has to be put back to its starting
    // width.
    _currBeamLocalXScale = StartWidth;
    ApplyWidth();
    WeaponPowerUpEffect::OnEnable();
}

void LaserBeamEffect::ApplyWidth() {
    if (!beamsTransform) return;
    Engine::Vector3 s = beamsTransform->localScale();
    // An original scale of 2 with a factor of 0.2 is drawn at 0.4.
    s.x = _currBeamLocalXScale * _oriBeamLocalXScale;
    beamsTransform->SetLocalScale(s);
}

void LaserBeamEffect::SetupDependencies(PlayerBehaviour* behaviour, bool isLocalPlayer,
                                        int weaponLevel, float lagOffset) {
    WeaponPowerUpEffect::SetupDependencies(behaviour, isLocalPlayer, weaponLevel, lagOffset);
    _laneManager = Lanes();
    // The beam's stay does not grow with the weapon's level.
    _laserStayDuration = EffectValue(Core::WeaponType::LaserBeam, 1);
    SetupRotationAndDirection();
}

void LaserBeamEffect::SetupRotationAndDirection() {
    Engine::Vector3 from = transform().position();
    if (TargetTransformSet && TargetTransform) {
        Engine::Vector3 to = TargetTransform->position();
        Engine::Vector2 d(to.x - from.x, to.y - from.y);
        // A target exactly at the beam's origin gives no direction to normalise, so the object's
        // own facing is used instead.
        if (d.sqrMagnitude() > 0.0f) {
            _beamNormalisedDirection = d.normalized();
            // Turns the drawn beam to match the line that the sweep follows.
            transform().SetRotationZ(Bullet::FacingRotation(_beamNormalisedDirection));
            return;
        }
    }
    Engine::Vector3 up = transform().up();
    Engine::Vector2 facing(up.x, up.y);
    _beamNormalisedDirection =
        facing.sqrMagnitude() > 0.0f ? facing.normalized() : Engine::Vector2(0.0f, 1.0f);
}

void LaserBeamEffect::ActivateBehaviour() {
    // Two running coroutines would both change the width, so an earlier one is stopped.
    StopCoroutine(_beam);
    _beam = StartCoroutine(IeBeam());
    PlaySound(Core::WeaponType::LaserBeam);
}

Engine::Coroutine LaserBeamEffect::IeBeam() {
    if (firingParticleSystem) firingParticleSystem->Play();
    while (true) {
        // Grows from 0.2 to 1 at scaleSpeed per second. At 1.5 and a physics step of 0.02 s, each
        // step adds 0.03, so full width comes on the 27th.
        _currBeamLocalXScale =
            std::min(1.0f, _currBeamLocalXScale + scaleSpeed * Engine::Time::fixedDeltaTime());
        ApplyWidth();
        LaserCollisionCheck();
        if (_currBeamLocalXScale >= 1.0f) break;
        co_await Engine::WaitForFixedUpdate{};
    }
    float remaining = _laserStayDuration;
    while (remaining > 0.0f) {
        // Waits first because the growing phase has already swept in this physics step. A stay of
        // 0.05 s with steps of 0.02 s gives three sweeps.
        co_await Engine::WaitForFixedUpdate{};
        remaining -= Engine::Time::fixedDeltaTime();
        LaserCollisionCheck();
    }
    while (true) {
        co_await Engine::WaitForFixedUpdate{};
        _currBeamLocalXScale =
            std::max(0.0f, _currBeamLocalXScale - scaleSpeed * Engine::Time::fixedDeltaTime());
        ApplyWidth();
        LaserCollisionCheck();
        if (_currBeamLocalXScale <= 0.0f) break;
    }
    if (firingParticleSystem) firingParticleSystem->Stop();
}

void LaserBeamEffect::LaserCollisionCheck() {
    if (!_laneManager || _hits.empty()) return;
    Engine::Vector3 at = transform().position();
    // The factor scales the full width and the cast wants half of it: 0.2 with a laserWidth of 1
    // gives a radius of 0.1.
    float radius = _currBeamLocalXScale * laserWidth * 0.5f;
    int count = Physics::Physics2D::CircleCastNonAlloc(
        Engine::Vector2(at.x, at.y), radius, _beamNormalisedDirection, _hits, BeamLength,
        Physics::PhysicsLayers::Mask(ghostLayer), &transform());
    int removed = 0;
    for (int i = 0; i < count; ++i) {
        // The collider may sit on a child object, so the ghost is searched for upwards from it.
        auto* ghost = _hits[static_cast<size_t>(i)]
                          .collider->gameObject()
                          .GetComponentInParent<Units::Ghost>();
        if (!ghost || ghost->IsLocalGhost != IsLocalPlayer) continue;
        // Only kills the lane manager confirms enter the figure.
        if (_laneManager->KillGhostFromLane(ghost)) ++removed;
    }
    if (_effectsManager && removed > 0) _effectsManager->CountRemoved(IsLocalPlayer, removed);
}

}  // namespace Corvane::Gameplay::PowerUps
