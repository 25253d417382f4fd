#pragma once
// Draws a particle system that lives elsewhere (usually on the same object's effect holder),
// in the world, with an optional sprite for each particle and a tint. The system must
// outlive the renderer or be cleared from it first.

#include <string>

#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace Engine {

class ParticleSystem;

class ParticleRenderer : public Component {
  public:
    const ParticleSystem* system = nullptr;
    std::string sprite;  // empty: soft round dots
    Color tint = Color::white();
    int sortingLayer = 0;
    int sortingOrder = 0;
};

}  // namespace Engine
