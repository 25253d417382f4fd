/*
 * Polls the effect once a frame from a coroutine started on enable, and deactivates the object
 * when it ends.
 */
#include "game/ui/S_DisableParticleAfterFinish.h"

#include "engine/core/GameObject.h"

namespace Corvane::Core {

void S_DisableParticleAfterFinish::OnEnable() {
    if (!particles) particles = GetComponent<ParticleEffect>();
    if (particles) StartCoroutine(IeHideWhenDone());
}

Engine::Coroutine S_DisableParticleAfterFinish::IeHideWhenDone() {
    for (;;) {
        // Waiting first gives an effect enabled this frame time to start.
        co_await Engine::NextFrame{};
        if (!particles || !particles->IsAlive(true)) break;
    }
    gameObject().SetActive(false);
}

}  // namespace Corvane::Core
