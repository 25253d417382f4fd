#pragma once
// A particle effect on an object: the engine's particle system, placed at the object and
// advanced on the frame clock, and drawn by a particle renderer on the same object if there
// is one. Other effects can be attached as children so that Play, Stop and the "still
// alive" question cover them too.

#include "engine/core/Component.h"
#include "engine/render/ParticleSystem.h"

namespace Corvane::Core {

class ParticleEffect : public Engine::Component {
  public:
    Engine::ParticleSystem system;
    bool playOnAwake = false;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void Play() { system.Play(); }
    void Stop() { system.Stop(); }
    bool IsAlive(bool withChildren = true) const { return system.IsAlive(withChildren); }
    // The child must be removed (or outlive this effect) before it goes.
    void AddChild(ParticleEffect& child) { system.AddChild(&child.system); }
};

}  // namespace Corvane::Core
