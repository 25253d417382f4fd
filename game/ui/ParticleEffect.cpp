#include "game/ui/ParticleEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace Corvane::Core {

void ParticleEffect::Awake() {
    if (playOnAwake) system.Play();
}

void ParticleEffect::Update() {
    Engine::Vector3 p = transform().position();
    system.SetPosition({p.x, p.y});
    // Children are advanced by their own components.
    system.Simulate(Engine::Time::deltaTime(), false);
}

}  // namespace Corvane::Core
