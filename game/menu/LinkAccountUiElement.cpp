/*
 * Ties one provider's pair of buttons to the settings popup. Setup stores the popup, sets which
 * button shows and then sends clicks on to it; the status check can be run again after a link
 * changes.
 */
#include "game/menu/LinkAccountUiElement.h"

#include "engine/core/GameObject.h"
#include "game/menu/SettingsPopup.h"

namespace Corvane::Menu {

using Core::LoginAuthProvider;

void LinkAccountUiElement::SetupUiElement(SettingsPopup& popup) {
    _popup = Engine::Ref<SettingsPopup>(&popup);
    LinkAccountStatusCheck();
    if (provider == LoginAuthProvider::Apple) {
        // An Apple account linked elsewhere still shows its row off the iPhone, so that it can be
        // unlinked, but only where Apple is supported. A hidden row gets no click handlers.
        const bool shown =
            (popup.ops.isLinked(provider) || popup.ops.isIPhone) && popup.ops.appleSupported;
        gameObject().SetActive(shown);
        if (!shown) return;
    }
    Engine::Ref<SettingsPopup> p = _popup;
    const LoginAuthProvider which = provider;
    if (unlinkButton)
        unlinkButton->onClick().Add([p, which] {
            if (p) p->AskUnlink(which);
        });
    if (linkButton)
        linkButton->onClick().Add([p, which] {
            if (p) p->Link(which);
        });
}

void LinkAccountUiElement::LinkAccountStatusCheck() {
    if (!_popup) return;
    const bool linked = _popup->ops.isLinked(provider);
    // This only hides the row and leaves both buttons as they were; becoming linked later does not
    // show it again.
    if (provider == LoginAuthProvider::Apple && !linked && !_popup->ops.isIPhone) {
        gameObject().SetActive(false);
        return;
    }
    ButtonStateToggle(linked);
}

void LinkAccountUiElement::ButtonStateToggle(bool isLinkedWithProvider) {
    if (unlinkButton) unlinkButton->gameObject().SetActive(isLinkedWithProvider);
    if (linkButton) linkButton->gameObject().SetActive(!isLinkedWithProvider);
}

}  // namespace Corvane::Menu
