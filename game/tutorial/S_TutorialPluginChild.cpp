/*
 * Registers a control with the overlay once, from whichever of Start and OnDisable comes first,
 * and switches itself off on a later call.
 */
#include "game/tutorial/S_TutorialPluginChild.h"

#include "engine/core/GameObject.h"
#include "game/tutorial/S_TutorialPlugin.h"

namespace Corvane::Core {

void S_TutorialPluginChild::Start() {
    Register();
}

void S_TutorialPluginChild::OnDisable() {
    // A control that is switched off before it ever started still registers.
    Register();
}

void S_TutorialPluginChild::Register() {
    S_TutorialPlugin* overlay = S_TutorialPlugin::Instance();
    if (!overlay || isInitialize) {
        // The test keeps a call from OnDisable, where the component may already be off, from
        // switching it off again.
        if (enabled()) SetEnabled(false);
        return;
    }
    auto* rect = GetComponent<Engine::RectTransform>();
    // isInitialize stays false here, so a later call can try again.
    if (!rect) return;
    isInitialize = true;
    overlay->ObjectToClick(phaseToEnable, rect, customImage.get());
    if (pointerShow) {
        Engine::Ref<S_TutorialPlugin> plugin(overlay);
        TutorialPointerAnim anim = pointerAnimType;
        TutorialPointerPosition position = pointerObjectPosition;
        overlay->OnTutorialStartAction(phaseToEnable, [plugin, anim, position] {
            if (plugin) plugin->SetPointerAnimAndPos(anim, position);
        });
    }
}

}  // namespace Corvane::Core
