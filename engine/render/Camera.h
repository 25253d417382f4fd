#pragma once
// The orthographic world camera: it looks down the z axis at `position`, shows
// 2 x `orthographicSize` world units from bottom to top of the logical screen and keeps the
// screen's aspect. Screen points are logical pixels with the origin at the bottom left and
// y up (the pointer events use the same space), so the drawing area can turn a finger into a
// world position and the renderers can place world sprites.

#include "engine/core/Math.h"

namespace Engine {

class Camera {
  public:
    Camera() = default;
    Camera(float orthographicSize, Vector2 screenSize)
        : orthographicSize(orthographicSize), screenSize(screenSize) {}

    Vector3 position{0.0f, 0.0f, -10.0f};
    float orthographicSize = 5.0f;
    Vector2 screenSize{1080.0f, 1920.0f};

    float aspect() const { return screenSize.x / screenSize.y; }
    // Logical pixels per world unit.
    float pixelsPerUnit() const { return screenSize.y / (2.0f * orthographicSize); }

    // z of the result is the distance in front of the camera, as the engine convention has it.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // z of the argument is the distance in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
};

}  // namespace Engine
