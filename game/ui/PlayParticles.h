#pragma once
// Plays a particle effect again and again, after a random pause each time.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ui/ParticleEffect.h"

namespace Corvane::Core {

class PlayParticles : public Engine::Component {
  public:
    float minRandomTime = 1.0f;
    float maxRandomTime = 3.0f;
    Engine::Ref<ParticleEffect> particles;  // this object's own when unset

    void Start() override;

  private:
    Engine::Coroutine IePlayForever();
};

}  // namespace Corvane::Core
