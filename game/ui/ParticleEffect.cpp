#include "game/ui/ParticleEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleRenderer.h"

namespace Corvane::Core {

void ParticleEffect::Awake() {
    if (auto* renderer = GetComponent<Engine::ParticleRenderer>(); renderer && !renderer->system)
        renderer->system = &system;
    if (playOnAwake) system.Play();
}

void ParticleEffect::OnDestroy() {
    // The renderer may outlive this component by a frame; it must not draw a freed system.
    if (auto* renderer = GetComponent<Engine::ParticleRenderer>();
        renderer && renderer->system == &system)
        renderer->system = nullptr;
}

void ParticleEffect::Update() {
    Engine::Vector3 p = transform().position();
    system.SetPosition({p.x, p.y});
    // Children are advanced by their own components.
    system.Simulate(Engine::Time::deltaTime(), false);
}

}  // namespace Corvane::Core
