#pragma once
// The wave power-up: an explosion that at once removes the configured percentage (rounded up)
// of the activating side's ghosts, those nearest their barrier first.

#include <vector>

#include "game/powerups/WeaponPowerUpEffect.h"

namespace Engine {
class GameObject;
}
namespace Corvane::Core {
class ParticleEffect;
}

namespace Corvane::Gameplay::PowerUps {

class PhotonWaveEffect : public WeaponPowerUpEffect {
  public:
    Engine::GameObject* waveExplosionObject = nullptr;

    void Awake() override;
    void OnEnable() override;
    void SetupDependencies(PlayerBehaviour* behaviour, bool isLocalPlayer, int weaponLevel,
                           float lagOffset) override;
    void ActivateBehaviour() override;
    void DestroyAllSpecificGhost();

    // How many of n ghosts a percentage removes (rounded up).
    static int GhostCap(float percent, int n);

  private:
    Engine::Coroutine IeWave();

    std::vector<Core::ParticleEffect*> _waveExplosionPS;
    LaneManager* _laneManager = nullptr;
    Engine::CoroutineHandle _wave;
};

}  // namespace Corvane::Gameplay::PowerUps
