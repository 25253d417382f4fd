#pragma once
// One pointer's state as the event system hands it to handlers: where it is, where it went
// down, what it pressed and what it drags. Positions are screen pixels (origin bottom left,
// y up); handlers convert with their canvas (Canvas::ScreenToCanvas).

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {

class Graphic;

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

struct RaycastResult {
    Ref<GameObject> gameObject;
    Graphic* graphic = nullptr;
    Vector2 screenPosition;
    bool isValid() const { return static_cast<bool>(gameObject); }
};

class PointerEventData {
  public:
    int pointerId = 0;
    PointerButton button = PointerButton::Left;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    float clickTime = 0.0f;
    int clickCount = 0;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<GameObject> pointerPress;     // the object that took the down (or will take the click)
    Ref<GameObject> rawPointerPress;  // the object hit at the down, handler or not
    Ref<GameObject> pointerDrag;      // the object that takes the drag

    bool used() const { return _used; }
    void Use() { _used = true; }
    void Reset() { _used = false; }
    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }

  private:
    bool _used = false;
};

}  // namespace Engine
