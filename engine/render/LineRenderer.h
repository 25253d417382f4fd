#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Color.h"

namespace Engine {

// A polyline in the world (a stroke trail, a beam): points in world units, or in the object's
// own space when useWorldSpace is off, with a width and a colour running from start to end.
class LineRenderer : public Component {
  public:
    std::vector<Vector3> points;
    bool useWorldSpace = true;
    float width = 0.1f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool roundCaps = true;
    int sortingLayer = 0;
    int sortingOrder = 0;
};

}  // namespace Engine
