#pragma once
// One projectile. It turns toward its ghost and flies on the physics step, re-aiming at the
// ghost's pivot every step (the ghost keeps walking), until it is within minDisableDistance;
// then it reports the hit and goes back to its pool. A replayed shot flies faster so that it
// lands about when it landed on the shooter's phone. If the ghost leaves the board meanwhile
// (or its pooled object is reused for another ghost), the bullet finishes its flight to the
// ghost's last position and still reports, so the shooter's kill fails there.

#include <functional>
#include <string_view>

#include "common/records/SharedTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Corvane::Gameplay::Units {
class Ghost;
}

namespace Corvane::Gameplay {

class Bullet : public Engine::Component {
  public:
    using OnReachedGhostAction = std::function<void(Units::Ghost* ghost, Core::WeaponType)>;

    Core::WeaponType powerUpRepresented = Core::WeaponType::Default;
    float speed = 40.0f;              // units per second
    float minDisableDistance = 0.3f;  // hit distance
    std::function<void(std::string_view sfx)> playSfx;

    void CommenceFiring(Units::Ghost* targetGhost, OnReachedGhostAction onReachedGhostAction,
                        float commandDelayed = 0.0f);
    // Speed that makes a shot announced commandDelayed seconds late land on time.
    float GetAdjustedSpeed(Engine::Vector3 projectilePos, Engine::Vector3 ghostPos,
                           float commandDelayed) const;
    // Rotation about z that faces a ghost in the normalised direction (dx, dy).
    static float FacingRotation(Engine::Vector2 direction);
    static const char* ShotSfx(Core::WeaponType weaponType);

    bool IsFlying() const { return _flight.IsRunning(); }
    float CurrentSpeed() const { return _adjustedSpeed; }

    void OnDisable() override;

  protected:
    virtual void OnBulletReachedTarget(Units::Ghost* ghostTarget);
    virtual void OnBulletLifespanEnded();

  private:
    Engine::Coroutine IeFlight(float commandDelayed);
    // Whether the target is still the ghost this bullet was fired at.
    bool TargetStillThere() const;

    Engine::CoroutineHandle _flight;
    OnReachedGhostAction _onReachedGhostAction;
    Engine::Ref<Units::Ghost> _target;
    int _targetLane = 0;
    bool _targetLocal = false;
    uint8_t _targetSpawnId = 0;
    Engine::Vector3 _lastAimPoint{};
    float _adjustedSpeed = 0.0f;
};

}  // namespace Corvane::Gameplay
