/*
 * Converts points between world and screen with two formulas that undo each other, so a change to
 * one needs the same change in the other.
 */
#include "engine/render/Camera.h"

namespace Engine {

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    // With the default camera this is 1920 / 10 = 192, so world (1, 0, 0) lands at (732, 960) with
    // z 10.
    float ppu = pixelsPerUnit();
    return {(world.x - position.x) * ppu + screenSize.x * 0.5f,
            (world.y - position.y) * ppu + screenSize.y * 0.5f, world.z - position.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    float ppu = pixelsPerUnit();
    return {(screen.x - screenSize.x * 0.5f) / ppu + position.x,
            (screen.y - screenSize.y * 0.5f) / ppu + position.y, screen.z + position.z};
}

}  // namespace Engine
