#pragma once
// A homing bolt of the radiation power-up. On arrival it reports its ghost like any bullet,
// then swaps its picture for a splash and goes back to its pool once the splash has played.

#include "game/match/shooting/Bullet.h"

namespace Engine {
class GameObject;
}
namespace Corvane::Core {
class ParticleEffect;
}

namespace Corvane::Gameplay::PowerUps {

class EctoRadiationBullet : public Bullet {
  public:
    Core::ParticleEffect* onHitPS = nullptr;
    Engine::GameObject* mainBulletObject = nullptr;

    void OnEnable() override;

  protected:
    void OnBulletReachedTarget(Units::Ghost* ghostTarget) override;
    void OnBulletLifespanEnded() override;

  private:
    Engine::Coroutine IeEndAfterSplash();
    Engine::CoroutineHandle _ending;
};

}  // namespace Corvane::Gameplay::PowerUps
