#pragma once
// The beam power-up, fired from the muzzle toward the aimed ghost (or along its own facing
// without a target). The beam grows, stays for the configured seconds (always the level-1
// value) and shrinks, one step per physics step; on every step it sweeps a circle as wide as
// the beam along its line and kills the activating side's ghosts it touches, so a ghost that
// walks into it dies at the next step. The direction is fixed when it is set up.

#include <cstdint>
#include <vector>

#include "engine/physics/Physics2D.h"
#include "game/powerups/WeaponPowerUpEffect.h"

namespace Corvane::Core {
class ParticleEffect;
}

namespace Corvane::Gameplay::PowerUps {

class LaserBeamEffect : public WeaponPowerUpEffect {
  public:
    static constexpr float BeamLength = 32.0f;
    static constexpr float StartWidth = 0.2f;

    Core::ParticleEffect* firingParticleSystem = nullptr;
    Engine::Transform* beamsTransform = nullptr;
    float scaleSpeed = 1.5f;
    float laserWidth = 1.0f;
    int ghostLayer = Physics::PhysicsLayers::Ghost;
    int maxCachedRaycastHits = 10;

    void Awake() override;
    void OnEnable() override;
    void SetupDependencies(PlayerBehaviour* behaviour, bool isLocalPlayer, int weaponLevel,
                           float lagOffset) override;
    void ActivateBehaviour() override;
    void SetupRotationAndDirection();
    void LaserCollisionCheck();

    Engine::Vector2 Direction() const { return _beamNormalisedDirection; }
    float StayDuration() const { return _laserStayDuration; }
    float Width() const { return _currBeamLocalXScale; }
    bool Firing() const { return _beam.IsRunning(); }

  private:
    Engine::Coroutine IeBeam();
    void ApplyWidth();

    Engine::Vector2 _beamNormalisedDirection{0.0f, 1.0f};
    float _laserStayDuration = 0.0f;
    float _currBeamLocalXScale = StartWidth;
    float _oriBeamLocalXScale = 1.0f;
    std::vector<Physics::RaycastHit2D> _hits;
    Engine::CoroutineHandle _beam;
    LaneManager* _laneManager = nullptr;
};

}  // namespace Corvane::Gameplay::PowerUps
