#pragma once
// A control that raises onClick when a primary-button click lands on it while it is
// interactable (its own flag and every canvas group above). It tracks whether it is held down
// so a renderer or an animation can show the pressed look.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/EventHandlers.h"

namespace Engine {

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
  public:
    bool interactable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }
    // Its own flag, the canvas groups above and being active and enabled.
    bool IsInteractable() const;
    bool isPressed() const { return _pressed; }

    Event<>& onClick() { return _onClick; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnDisable() override { _pressed = false; }

  private:
    bool _interactable = true;
    bool _pressed = false;
    Event<> _onClick;
};

}  // namespace Engine
