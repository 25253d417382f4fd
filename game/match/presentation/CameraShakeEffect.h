#pragma once
// Shakes the match camera when a barrier is hit: a few quick steps that alternate between the
// camera's place and a little to the right, then back to rest at x = 0. One per scene, reached
// through Instance; a second one removes itself. A shake asked for while one runs is ignored.

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Corvane::Gameplay::UI {

class CameraShakeEffect : public Engine::Component {
  public:
    float shakeIntensity = 0.1f;
    float shakeSpeed = 50.0f;  // steps per second
    int shakeTimes = 8;
    // The camera being moved; this object's own when unset.
    Engine::Transform* cameraTransform = nullptr;

    static CameraShakeEffect* Instance();

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Shake();
    bool IsShaking() const { return _shakeRoutine.IsRunning(); }
    int ShakesStarted() const { return _shakesStarted; }

  private:
    Engine::Coroutine IeShake();
    Engine::Transform& Camera() const { return cameraTransform ? *cameraTransform : transform(); }

    Engine::CoroutineHandle _shakeRoutine;
    int _shakesStarted = 0;
};

}  // namespace Corvane::Gameplay::UI
