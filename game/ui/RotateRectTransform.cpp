/*
 * Adds speed times frame time each update: at 15 degrees per second, 0.1 s turns it 1.5 degrees.
 */
#include "game/ui/RotateRectTransform.h"

#include "engine/core/Time.h"

namespace Corvane::Core {

void RotateRectTransform::Update() {
    transform().SetLocalRotationZ(transform().localRotationZ() +
                                  rotationSpeed * Engine::Time::deltaTime());
}

}  // namespace Corvane::Core
