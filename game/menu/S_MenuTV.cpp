/*
 * Shows the first picture, then steps through the list in an endless coroutine that Start
 * launches.
 */
#include "game/menu/S_MenuTV.h"

namespace Corvane::Menu {

void S_MenuTV::Start() {
    if (image) {
        image->SetMaterialInt("_Toggle", 0);
        if (!pictures.empty()) image->SetSprite(pictures[0]);
    }
    StartCoroutine(IeCycle());
}

Engine::Coroutine S_MenuTV::IeCycle() {
    for (;;) {
        // The three waits add up to timeBetweenScreenSwitch: at 5 seconds, 4.8 plain, 0.1
        // distorted before the switch and 0.1 after it.
        co_await Engine::WaitForSeconds{timeBetweenScreenSwitch - 0.2f};
        if (image) image->SetMaterialInt("_Toggle", 1);
        co_await Engine::WaitForSeconds{0.1f};
        if (!pictures.empty()) {
            // Three pictures give 0, 1, 2, 0; the empty check keeps the modulo from dividing by
            // zero.
            _index = (_index + 1) % static_cast<int>(pictures.size());
            if (image) image->SetSprite(pictures[static_cast<size_t>(_index)]);
            if (animator && animator->HasState("MenuTVSwitchImg"))
                animator->Play("MenuTVSwitchImg");
        }
        co_await Engine::WaitForSeconds{0.1f};
        if (image) image->SetMaterialInt("_Toggle", 0);
    }
}

}  // namespace Corvane::Menu
