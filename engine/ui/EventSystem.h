#pragma once
// Delivers pointer input to the UI. Each down is raycast against every enabled canvas (highest
// sortingOrder first, then the topmost graphic in hierarchy order) and honours masks, holes,
// canvas groups and raycast filters; the hit object's handlers then receive down, potential
// drag, begin drag (once the pointer travels dragThreshold pixels), drag, up, click (when the
// up lands on the object that took the down) and end drag, with the pointer id and screen
// position. It also routes typed text to the selected input field.
//
// One event system serves one runtime; Current() makes it on first use. The window layer (or
// a test, or a script) calls PointerDown / PointerMove / PointerUp with screen pixels, origin
// bottom left.

#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"

namespace Engine {

enum class UiKey { Backspace, Enter, Escape };

class EventSystem {
  public:
    static EventSystem& Current();

    // Topmost first; empty when nothing takes touches there.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPosition) const;
    // The topmost hit, or null.
    GameObject* RaycastTop(Vector2 screenPosition) const;

    void PointerDown(int pointerId, Vector2 screenPosition,
                     PointerButton button = PointerButton::Left);
    void PointerMove(int pointerId, Vector2 screenPosition);
    void PointerUp(int pointerId, Vector2 screenPosition);
    // Ends every press without a click (the window lost focus).
    void CancelAll();
    // Down then up at one place.
    void Tap(Vector2 screenPosition, int pointerId = 0, PointerButton button = PointerButton::Left);

    bool IsPointerDown(int pointerId) const { return _pointers.contains(pointerId); }
    // True when the pointer (any, for -1) is over a UI graphic that takes touches.
    bool IsPointerOverGameObject(int pointerId = -1) const;

    float dragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(float pixels) { _dragThreshold = pixels; }

    // Whether pointer input reaches the UI at all.
    bool enabled() const { return _enabled; }
    void SetEnabled(bool on);

    GameObject* currentSelectedGameObject() const { return _selected.get(); }
    void SetSelectedGameObject(GameObject* object);
    // Typed text (UTF-8) and editing keys for the selected object's input field.
    void TextInput(const std::string& utf8);
    void KeyDown(UiKey key);

  private:
    struct Pointer {
        PointerEventData data;
    };

    void Move(PointerEventData& d, Vector2 screenPosition);
    // Puts a press back into the table, or ends it when input was switched off meanwhile or a
    // newer press of the same pointer took its place.
    void Keep(int pointerId, Pointer&& p);
    void Release(Pointer& p, bool click);

    std::map<int, Pointer> _pointers;
    std::map<int, Vector2> _lastPositions;
    float _dragThreshold = 10.0f;
    bool _enabled = true;
    Ref<GameObject> _selected;
};

// Sends an event to the first object from `start` up that handles it; returns that object.
template <class Handler, class Fn>
GameObject* ExecuteHierarchy(GameObject* start, Fn&& fn);

// The first object from `start` up that has an enabled handler of this kind, or null.
template <class Handler>
GameObject* GetEventHandler(GameObject* start);

// Sends an event to the enabled handlers on this one object; false when it has none.
template <class Handler, class Fn>
bool ExecuteOn(GameObject* target, Fn&& fn);

}  // namespace Engine

#include "engine/core/Component.h"

namespace Engine {

template <class Handler>
GameObject* GetEventHandler(GameObject* start) {
    for (GameObject* o = start; o; o = o->parent()) {
        if (!o->activeInHierarchy()) continue;
        for (const auto& c : o->components())
            if (c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return o;
    }
    return nullptr;
}

template <class Handler, class Fn>
bool ExecuteOn(GameObject* target, Fn&& fn) {
    if (!target || !target->activeInHierarchy()) return false;
    // A handler may destroy or add components; collect first.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target->components())
        if (c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get()))
            handlers.emplace_back(c.get());
    for (auto& h : handlers)
        if (Component* c = h.get(); c && c->isActiveAndEnabled()) fn(*dynamic_cast<Handler*>(c));
    return !handlers.empty();
}

template <class Handler, class Fn>
GameObject* ExecuteHierarchy(GameObject* start, Fn&& fn) {
    GameObject* target = GetEventHandler<Handler>(start);
    if (!target) return nullptr;
    Ref<GameObject> guard(target);
    ExecuteOn<Handler>(target, fn);
    return guard.get();
}

}  // namespace Engine
