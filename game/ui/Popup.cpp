/*
 * Opens and closes a popup. Both ways of closing go through BeginClose, which tells listeners and
 * the scene once, and then destroy the object themselves.
 */
#include "game/ui/Popup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Tween.h"
#include "game/ui/BaseScene.h"

namespace Corvane::Core {

void Popup::Awake() {
    _animator = overrideAnimator ? overrideAnimator
                                 : Engine::Ref<Engine::Animator>(GetComponent<Engine::Animator>());
}

void Popup::Start() {
    onOpen.Invoke();
}

bool Popup::BeginClose() {
    if (_closing) return false;
    // Set before onClose is raised, so a listener that calls Close again returns at once.
    _closing = true;
    onClose.Invoke();
    if (parentScene) parentScene->ClosePopup();
    return true;
}

void Popup::Close() {
    if (!BeginClose()) return;
    if (_animator) {
        _animator->Play("Close");
        Engine::GameObject* self = &gameObject();
        Engine::Tween::DelayedCall(self, CloseAnimationSeconds, [self] { Engine::Destroy(self); });
    } else {
        Engine::Destroy(&gameObject());
    }
}

void Popup::InstantClose() {
    // The result is ignored on purpose: a popup already closing must still be destroyed now.
    BeginClose();
    Engine::Destroy(&gameObject());
}

}  // namespace Corvane::Core
