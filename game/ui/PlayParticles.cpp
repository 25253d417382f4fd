/*
 * Replays a particle effect in an endless coroutine, drawing a new random pause before each play,
 * the first included.
 */
#include "game/ui/PlayParticles.h"

#include "engine/core/EngineRandom.h"

namespace Corvane::Core {

void PlayParticles::Start() {
    if (!particles) particles = GetComponent<ParticleEffect>();
    StartCoroutine(IePlayForever());
}

Engine::Coroutine PlayParticles::IePlayForever() {
    for (;;) {
        co_await Engine::WaitForSeconds{Engine::EngineRandom::Range(minRandomTime, maxRandomTime)};
        if (particles) particles->Play();
    }
}

}  // namespace Corvane::Core
