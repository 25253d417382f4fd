/*
 * Moves the camera sideways in timed steps from a coroutine and brings it back to x = 0. Awake
 * claims a shared slot that Instance reads, and OnDestroy gives it up. Shake starts the routine,
 * while OnDisable restores the camera if the routine is cut short.
 */
#include "game/match/presentation/CameraShakeEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/RuntimeLocal.h"

namespace Corvane::Gameplay::UI {

namespace {
struct InstanceSlot {
    Engine::Ref<CameraShakeEffect> instance;
};

Engine::RuntimeLocal<InstanceSlot> g_slot;
InstanceSlot& ShakeSlot() {
    return g_slot.Get();
}
}  // namespace

CameraShakeEffect* CameraShakeEffect::Instance() {
    return ShakeSlot().instance.get();
}

void CameraShakeEffect::Awake() {
    InstanceSlot& slot = ShakeSlot();
    if (slot.instance && slot.instance.get() != this) {
        Engine::Destroy(this);
        return;
    }
    slot.instance = this;
}

void CameraShakeEffect::OnDisable() {
    // A shake cut short (the scene ending) must not leave the view off its rest.
    if (!_shakeRoutine.IsRunning()) return;
    Engine::Vector3 rest = Camera().localPosition();
    rest.x = 0.0f;
    Camera().SetLocalPosition(rest);
}

void CameraShakeEffect::OnDestroy() {
    InstanceSlot& slot = ShakeSlot();
    // A rejected duplicate is destroyed too, and must not clear the slot held by the first one.
    if (slot.instance.get() == this) slot.instance.reset();
}

void CameraShakeEffect::Shake() {
    if (_shakeRoutine.IsRunning()) return;
    ++_shakesStarted;
    _shakeRoutine = StartCoroutine(IeShake());
}

Engine::Coroutine CameraShakeEffect::IeShake() {
    // At 50 steps a second each wait is 0.02 s, so 8 steps last about 0.16 s. A speed of zero or
    // less gives no wait time instead of a division by zero.
    const float step = shakeSpeed > 0.0f ? 1.0f / shakeSpeed : 0.0f;
    for (int i = 0; i < shakeTimes; ++i) {
        Engine::Vector3 p = Camera().localPosition();
        p.x += (i % 2 == 0 ? 1.0f : -1.0f) * shakeIntensity;
        Camera().SetLocalPosition(p);
        co_await Engine::WaitForSeconds{step};
    }
    // An odd number of steps ends off centre, at 0.1 by default, so x is reset outright. Only x is
    // touched; y and z stay as they are.
    Engine::Vector3 rest = Camera().localPosition();
    rest.x = 0.0f;
    Camera().SetLocalPosition(rest);
}

}  // namespace Corvane::Gameplay::UI
