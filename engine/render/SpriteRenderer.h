#pragma once
// A picture in the world on a game object: drawn at the object's position, turned by its
// rotation and sized by `size` times its scale, tinted by `color`. Pictures draw by sorting
// layer, then sortingOrder (higher on top), then scene order. The world drawer collects every
// active, enabled one each frame.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Color.h"

namespace Engine {

class SpriteRenderer : public Component {
  public:
    std::string sprite;  // asset name, e.g. "Sprites/Ghost.svg"; empty draws nothing
    Color color = Color::white();
    Vector2 size{1.0f, 1.0f};   // world units before the object's scale
    Vector2 pivot{0.5f, 0.5f};  // fraction of the size, from the bottom left
    bool flipX = false;
    bool flipY = false;
    bool desaturate = false;  // the muted look
    int sortingLayer = 0;
    int sortingOrder = 0;
};

}  // namespace Engine
