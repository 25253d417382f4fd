#pragma once
// A world picture's place in the draw order within its layer: higher draws on top. World
// drawing reads it; SpriteSorter writes it from depth.

#include "engine/core/Component.h"

namespace Corvane::Core {

class SpriteOrder : public Engine::Component {
  public:
    int sortingLayer = 0;
    int sortingOrder = 0;
};

}  // namespace Corvane::Core
