#pragma once
// Hides its object once its particle effect (children included) has died out, each time the
// object is shown again. Without an effect it does nothing.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ui/ParticleEffect.h"

namespace Corvane::Core {

class S_DisableParticleAfterFinish : public Engine::Component {
  public:
    Engine::Ref<ParticleEffect> particles;  // this object's own when unset

    void OnEnable() override;

  private:
    Engine::Coroutine IeHideWhenDone();
};

}  // namespace Corvane::Core
