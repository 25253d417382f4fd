/*
 * Turns left-button pointer events into a pressed flag and a click event, both gated by
 * IsInteractable.
 */
#include "engine/ui/Button.h"

#include "engine/ui/CanvasGroup.h"

namespace Engine {

bool Button::IsInteractable() const {
    return _interactable && isActiveAndEnabled() && CanvasGroup::InteractableFor(gameObject());
}

void Button::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !IsInteractable()) return;
    _pressed = true;
}

// Skips the interactable check, so a button made non-interactable while held is still released.
void Button::OnPointerUp(PointerEventData& /*eventData*/) {
    _pressed = false;
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !IsInteractable()) return;
    _onClick.Invoke();
}

}  // namespace Engine
