#pragma once
// The scene's camera: where the world is seen from (the object's position) and how much of it
// (orthographicSize: half the visible height in world units). Each frame the world drawer
// copies the first active one into the renderer's camera, so moving this object (a camera
// shake) moves the view. Without one, the renderer's camera stays as it was set.

#include "engine/core/Component.h"

namespace Engine {

class WorldCamera : public Component {
  public:
    float orthographicSize = 5.0f;

    // The first active, enabled camera of the active scene, then the kept-alive one.
    static WorldCamera* main();
};

}  // namespace Engine
