#pragma once
// Draws the world: every active, enabled SpriteRenderer, LineRenderer and ParticleRenderer of
// the active scene and of the objects kept across scenes, as world commands sorted by their
// layers and orders, seen through the scene's WorldCamera.

#include "engine/render/Renderer.h"

namespace Engine {

class WorldDrawer {
  public:
    static void DrawAll(Renderer& renderer);
};

}  // namespace Engine
