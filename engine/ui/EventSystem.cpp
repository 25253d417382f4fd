/*
 * Turns screen-pixel pointer calls into handler calls on UI objects, and passes typed text and
 * editing keys to the selected input field. PointerDown raycasts, picks the pressed and drag
 * objects and stores the press in _pointers under its pointer id; PointerMove and PointerUp look
 * it up there and send nothing for an id without a press. While their handlers run the press is
 * held outside that table, and after a down or a move Keep puts it back or ends it. Release is
 * where a press ends, whether through an up, a cancel or a newer down.
 */
#include "engine/ui/EventSystem.h"
#include "engine/core/RuntimeLocal.h"

#include <memory>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RaycastFilter.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

// Walks from the object to the root, so a filter on a parent can refuse a touch for everything
// below it. One refusal is enough.
bool FiltersAllow(const GameObject& object, Vector2 canvasPoint) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        for (const auto& c : o->components()) {
            auto* f = dynamic_cast<const RaycastFilter*>(c.get());
            if (f && c->isActiveAndEnabled() && !f->IsRaycastLocationValid(canvasPoint))
                return false;
        }
    }
    return true;
}

// The rectangle is in the graphic's own space, so the point goes through the inverse transform
// first, and a transform without an inverse can't be hit. The clip rectangle and the filters take
// the canvas-space point as it is.
bool Hits(const CanvasHitTarget& t, Vector2 canvasPoint) {
    if (!t.toCanvas.Invertible()) return false;
    if (!t.rect.Contains(t.toCanvas.Inverse().Apply(canvasPoint))) return false;
    if (t.clipped && !t.clipRect.Contains(canvasPoint)) return false;
    if (!t.graphic->IsRaycastLocationValid(canvasPoint)) return false;
    return FiltersAllow(t.graphic->gameObject(), canvasPoint);
}

}  // namespace

EventSystem& EventSystem::Current() {
    static RuntimeLocal<EventSystem> instance;
    return instance.Get();
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPosition) const {
    std::vector<RaycastResult> out;
    auto canvases = Canvas::AllCanvases();
    // Walked from the back so that the topmost hit comes first; RaycastTop and the press code rely
    // on that by taking front().
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        Vector2 p = canvas->ScreenToCanvas(screenPosition);
        for (const CanvasHitTarget& t : canvas->RaycastTargets()) {
            if (!Hits(t, p)) continue;
            RaycastResult r;
            r.gameObject = &t.graphic->gameObject();
            r.graphic = t.graphic;
            r.screenPosition = screenPosition;
            out.push_back(r);
        }
    }
    return out;
}

GameObject* EventSystem::RaycastTop(Vector2 screenPosition) const {
    auto hits = RaycastAll(screenPosition);
    return hits.empty() ? nullptr : hits.front().gameObject.get();
}

void EventSystem::PointerDown(int pointerId, Vector2 screenPosition, PointerButton button) {
    // Recorded even while input is off, because IsPointerOverGameObject works from these positions
    // and not from the presses.
    _lastPositions[pointerId] = screenPosition;
    if (!_enabled) return;
    if (auto old = _pointers.extract(pointerId)) {
        // A down without its up (a lost event): end the old press first.
        Release(old.mapped(), false);
    }
    // The press lives outside the table while handlers run, so a handler that cancels input
    // or presses again cannot pull it from under this call.
    Pointer p;
    PointerEventData& d = p.data;
    d.pointerId = pointerId;
    d.button = button;
    d.position = screenPosition;
    d.pressPosition = screenPosition;
    d.eligibleForClick = true;
    d.dragging = false;
    // A handler can clear this through the event data, and then the first movement starts the drag
    // however short it is.
    d.useDragThreshold = true;
    auto hits = RaycastAll(screenPosition);
    d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    GameObject* hit = d.pointerCurrentRaycast.gameObject.get();

    GameObject* clickTarget = GetEventHandler<IPointerClickHandler>(hit);
    // Runs before the down handlers, so a selection they make is kept. A press on empty space has
    // a null click target and so also deselects.
    if (_selected && _selected.get() != clickTarget) SetSelectedGameObject(nullptr);

    GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(
        hit, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    // An object that handles clicks but not downs must still count as pressed, or Release would
    // have nothing to compare the up with.
    if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(hit);
    d.pointerPress = pressed;
    d.rawPointerPress = hit;
    d.clickTime = Time::unscaledTime();

    d.pointerDrag = GetEventHandler<IDragHandler>(hit);
    if (d.pointerDrag)
        ExecuteOn<IInitializePotentialDragHandler>(
            d.pointerDrag.get(),
            [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
    Keep(pointerId, std::move(p));
}

void EventSystem::Keep(int pointerId, Pointer&& p) {
    if (!_enabled || _pointers.contains(pointerId)) {
        Release(p, false);
        return;
    }
    _pointers.emplace(pointerId, std::move(p));
}

void EventSystem::PointerMove(int pointerId, Vector2 screenPosition) {
    _lastPositions[pointerId] = screenPosition;
    auto node = _pointers.extract(pointerId);
    if (!node) return;
    Pointer& p = node.mapped();
    PointerEventData& d = p.data;
    // Taken before position is overwritten: the delta runs from the previous event, while the drag
    // threshold is measured from pressPosition.
    d.delta = screenPosition - d.position;
    d.position = screenPosition;
    if (d.delta.sqrMagnitude() != 0.0f) Move(d, screenPosition);
    Keep(pointerId, std::move(p));
}

void EventSystem::Move(PointerEventData& d, Vector2 screenPosition) {
    auto hits = RaycastAll(screenPosition);
    d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();

    if (!d.pointerDrag) return;
    if (!d.dragging) {
        float travelled = (screenPosition - d.pressPosition).sqrMagnitude();
        // Squared lengths are compared, which avoids a root. With a threshold of 10, a pointer 6
        // across and 8 up from the press gives 100, which is not below 100, so the drag starts.
        if (d.useDragThreshold && travelled < _dragThreshold * _dragThreshold) return;
        ExecuteOn<IBeginDragHandler>(d.pointerDrag.get(),
                                     [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        // Set after the handlers, so OnBeginDrag still sees dragging as false. The same movement
        // then goes on to OnDrag below.
        d.dragging = true;
    }
    // A drag taken by another object than the pressed one cancels the press and its click.
    if (d.pointerPress && d.pointerPress != d.pointerDrag) {
        ExecuteOn<IPointerUpHandler>(d.pointerPress.get(),
                                     [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        d.pointerPress.reset();
        d.rawPointerPress.reset();
    }
    // Tested again because the handlers called above can change the event data.
    if (d.pointerDrag)
        ExecuteOn<IDragHandler>(d.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::PointerUp(int pointerId, Vector2 screenPosition) {
    _lastPositions[pointerId] = screenPosition;
    auto node = _pointers.extract(pointerId);
    if (!node) return;
    PointerEventData& d = node.mapped().data;
    d.delta = screenPosition - d.position;
    d.position = screenPosition;
    // Release decides the click from what lies under the pointer now, so the raycast must be
    // fresh. An up at a new place updates the delta but neither starts a drag nor sends OnDrag.
    auto hits = RaycastAll(screenPosition);
    d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    Release(node.mapped(), true);
}

// Sends up, then click, then end drag, and clears the flags and targets last, so handlers still
// see the press as it was and a second Release of it would send nothing.
void EventSystem::Release(Pointer& p, bool click) {
    PointerEventData& d = p.data;
    GameObject* pressed = d.pointerPress.get();
    if (pressed)
        ExecuteOn<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    if (click && d.eligibleForClick && d.pointerPress) {
        // Compares the objects that handle the click, not the graphics hit: pressing one child of
        // a button and letting go over another still clicks the button.
        GameObject* clickTarget =
            GetEventHandler<IPointerClickHandler>(d.pointerCurrentRaycast.gameObject.get());
        if (clickTarget && clickTarget == d.pointerPress.get()) {
            ++d.clickCount;
            ExecuteOn<IPointerClickHandler>(clickTarget,
                                            [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
        }
    }
    if (d.pointerDrag && d.dragging)
        ExecuteOn<IEndDragHandler>(d.pointerDrag.get(),
                                   [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.eligibleForClick = false;
    d.dragging = false;
    d.pointerPress.reset();
    d.pointerDrag.reset();
    d.rawPointerPress.reset();
}

void EventSystem::CancelAll() {
    // The presses move to a local map first, so handlers called by Release can add or cancel
    // presses without disturbing this loop.
    auto pointers = std::move(_pointers);
    _pointers.clear();
    for (auto& [id, p] : pointers)
        Release(p, false);
}

void EventSystem::Tap(Vector2 screenPosition, int pointerId, PointerButton button) {
    // No move comes between the two calls, so a tap can't start a drag.
    PointerDown(pointerId, screenPosition, button);
    PointerUp(pointerId, screenPosition);
}

// Raycasts again at the last known position, so the answer follows changes in the UI even when the
// pointer rests. An id not seen yet gives false, and any negative id asks about all pointers.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    if (pointerId >= 0) {
        auto it = _lastPositions.find(pointerId);
        return it != _lastPositions.end() && RaycastTop(it->second) != nullptr;
    }
    for (const auto& [id, pos] : _lastPositions)
        if (RaycastTop(pos)) return true;
    return false;
}

void EventSystem::SetEnabled(bool on) {
    // Only the change from on to off cancels. A press whose down or move handler is making this
    // call is not in the table; Keep ends it when that handler returns.
    if (!on && _enabled) CancelAll();
    _enabled = on;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    if (_selected.get() == object) return;
    Ref<GameObject> old = _selected;
    // Stored before the old field is deactivated, so code reached from DeactivateInputField
    // already sees the new selection.
    _selected = object;
    if (GameObject* o = old.get())
        if (auto* field = o->GetComponent<InputField>(); field && field->isFocused())
            field->DeactivateInputField();
}

void EventSystem::TextInput(const std::string& utf8) {
    GameObject* o = _selected.get();
    if (!o) return;
    if (auto* field = o->GetComponent<InputField>(); field && field->isFocused())
        field->AppendText(utf8);
}

void EventSystem::KeyDown(UiKey key) {
    GameObject* o = _selected.get();
    if (!o) return;
    auto* field = o->GetComponent<InputField>();
    // Selection alone is not enough: a selected field that has lost its focus ignores keys, as it
    // does text in TextInput.
    if (!field || !field->isFocused()) return;
    switch (key) {
        case UiKey::Backspace:
            field->Backspace();
            break;
        case UiKey::Enter:
            field->Submit();
            break;
        case UiKey::Escape:
            field->DeactivateInputField();
            break;
    }
}

}  // namespace Engine
