/*
 * Carries one shot from the muzzle to its ghost and reports the impact. CommenceFiring stores the
 * ghost's identity and the action to run, then IeFlight moves the object each physics step, calls
 * that action and switches the object off. The bullet must stand at its starting point before
 * CommenceFiring, because both its rotation and its speed are worked out from that position.
 */
#include "game/match/shooting/Bullet.h"

#include <cmath>

#include "engine/core/Time.h"
#include "game/match/board/Ghost.h"

namespace Corvane::Gameplay {

void Bullet::CommenceFiring(Units::Ghost* targetGhost, OnReachedGhostAction onReachedGhostAction,
                            float commandDelayed) {
    // Only one flight may move the object; clearing the handle before the null check leaves a
    // bullet without a target reported as not flying.
    if (_flight.IsRunning()) StopCoroutine(_flight);
    _flight = {};
    if (!targetGhost) return;
    _target = targetGhost;
    // The pointer alone cannot tell a reused pooled ghost from the one aimed at, so
    // TargetStillThere compares these three as well.
    _targetLane = targetGhost->LaneIndex;
    _targetLocal = targetGhost->IsLocalGhost;
    _targetSpawnId = targetGhost->SpawnInstanceId;
    _lastAimPoint = targetGhost->PivotTransform().position();

    Engine::Vector3 from = transform().position();
    Engine::Vector2 direction(_lastAimPoint.x - from.x, _lastAimPoint.y - from.y);
    if (direction.sqrMagnitude() > 0.0f)
        transform().SetRotationZ(FacingRotation(direction.normalized()));

    _onReachedGhostAction = std::move(onReachedGhostAction);
    _flight = StartCoroutine(IeFlight(commandDelayed));
}

float Bullet::FacingRotation(Engine::Vector2 direction) {
    constexpr float degreesPerRadian = 57.29578f;
    // Zero degrees faces up. Direction (0.6, 0.8) gives 360 - 36.87 = 323.13, up and right; (0.6,
    // -0.8) gives 180 + 36.87 = 216.87, down and right.
    float base = direction.y > 0.0f ? 360.0f : 180.0f;
    // Straight sideways (dy = 0) faces along x instead of dividing by zero.
    if (direction.y == 0.0f) return direction.x > 0.0f ? 270.0f : 90.0f;
    return base - std::atan(direction.x / direction.y) * degreesPerRadian;
}

float Bullet::GetAdjustedSpeed(Engine::Vector3 projectilePos, Engine::Vector3 ghostPos,
                               float commandDelayed) const {
    if (commandDelayed <= 0.0f || speed <= 0.0f) return speed;
    float d = Engine::Vector3::Distance(projectilePos, ghostPos);
    // At speed 40 a distance of 8 takes 0.2 s; with a delay of 0.1 s the remaining 0.1 s needs
    // speed 80. A delay of 0.3 s leaves no time, so 0.05 s is used and the speed is 160.
    float t = d / speed - commandDelayed;
    if (t <= 0.0f) t = 0.05f;
    return d / t;
}

const char* Bullet::ShotSfx(Core::WeaponType weaponType) {
    using W = Core::WeaponType;
    switch (weaponType) {
        case W::Default:
        case W::DualShot:
            return "Default_Gun";
        case W::QuantumFreeze:
            return "Quantum_Freeze";
        case W::TimeLag:
            return "Time_Lag";
        case W::DevolveParticle:
            return "Devolve_Particle";
        case W::EctoBlast:
            return "Ecto_Blast";
        case W::LaserBeam:
            return "Laser_Beam";
        case W::EctoRadiation:
            return "Ecto_Radiation";
        case W::PhotonWave:
            return "Photon_Wave";
        case W::SingleNote:
            return "Single_Note";
    }
    return "Default_Gun";
}

bool Bullet::TargetStillThere() const {
    const Units::Ghost* ghost = _target.get();
    return ghost && ghost->gameObject().activeInHierarchy() && ghost->LaneIndex == _targetLane &&
           ghost->IsLocalGhost == _targetLocal && ghost->SpawnInstanceId == _targetSpawnId;
}

Engine::Coroutine Bullet::IeFlight(float commandDelayed) {
    // Worked out once from the distance at launch; later steps change the aim but not the speed.
    _adjustedSpeed = GetAdjustedSpeed(transform().position(), _lastAimPoint, commandDelayed);
    if (playSfx) playSfx(ShotSfx(powerUpRepresented));
    while (true) {
        if (TargetStillThere()) _lastAimPoint = _target->PivotTransform().position();
        Engine::Vector3 at = transform().position();
        Engine::Vector2 gap(_lastAimPoint.x - at.x, _lastAimPoint.y - at.y);
        if (gap.magnitude() <= minDisableDistance) break;
        Engine::Vector2 next = Engine::Vector2::MoveTowards(
            Engine::Vector2(at.x, at.y), Engine::Vector2(_lastAimPoint.x, _lastAimPoint.y),
            _adjustedSpeed * Engine::Time::fixedDeltaTime());
        transform().SetPosition(Engine::Vector3(next.x, next.y, 0.0f));
        co_await Engine::WaitForFixedUpdate{};
    }
    // A reused pooled ghost is not the one aimed at: the impact finds nothing to kill.
    Units::Ghost* hit = _target.get();
    if (hit && !TargetStillThere() && hit->gameObject().activeInHierarchy()) hit = nullptr;
    _flight = {};
    OnBulletReachedTarget(hit);
    OnBulletLifespanEnded();
}

void Bullet::OnBulletReachedTarget(Units::Ghost* ghostTarget) {
    if (_onReachedGhostAction) {
        // The copy keeps the callable alive while it runs, even if it disables this bullet and
        // OnDisable clears the member.
        auto action = _onReachedGhostAction;
        action(ghostTarget, powerUpRepresented);
    }
}

void Bullet::OnBulletLifespanEnded() {
    gameObject().SetActive(false);
}

void Bullet::OnDisable() {
    _flight = {};
    _onReachedGhostAction = nullptr;
    _target.reset();
}

}  // namespace Corvane::Gameplay
