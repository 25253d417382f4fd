/*
 * Turns calls about held pointers into a queue of events. A press lives in the map from its down
 * to its lift and carries the last position, from which each delta is taken, and the starting
 * point, from which travel is judged. The queue grows until TakeEvents empties it.
 */
#include "engine/render/PointerInput.h"

namespace Engine {

void PointerInput::Down(int pointerId, Vector2 position) {
    if (_down.contains(pointerId)) return;
    _down[pointerId] = {position, position, false};
    _queue.push_back({PointerPhase::Down, pointerId, position, {}});
}

void PointerInput::Drag(int pointerId, Vector2 position) {
    auto it = _down.find(pointerId);
    if (it == _down.end() || it->second.position == position) return;
    Press& press = it->second;
    Vector2 delta = position - press.position;
    press.position = position;
    // Measured from the origin and kept once set: a press that wanders 11 pixels away and comes
    // back gives no click, while one that stays within exactly 10 does.
    if ((position - press.origin).sqrMagnitude() > ClickSlop * ClickSlop) press.travelled = true;
    _queue.push_back({PointerPhase::Drag, pointerId, position, delta});
}

void PointerInput::Up(int pointerId, Vector2 position) {
    auto it = _down.find(pointerId);
    if (it == _down.end()) return;
    Press press = it->second;
    _down.erase(it);
    Vector2 delta = position - press.position;
    if ((position - press.origin).sqrMagnitude() > ClickSlop * ClickSlop) press.travelled = true;
    _queue.push_back({PointerPhase::Up, pointerId, position, delta});
    if (!press.travelled) _queue.push_back({PointerPhase::Click, pointerId, position, {}});
}

void PointerInput::ReleaseAll() {
    // A lift forced by a lost focus is no click: the player did not let go on purpose.
    while (!_down.empty()) {
        auto it = _down.begin();
        int id = it->first;
        Vector2 p = it->second.position;
        _down.erase(it);
        _queue.push_back({PointerPhase::Up, id, p, {}, true});
    }
}

std::vector<PointerEvent> PointerInput::TakeEvents() {
    std::vector<PointerEvent> out;
    // The swap leaves the queue empty for the next frame.
    out.swap(_queue);
    return out;
}

Vector2 PointerInput::PositionOf(int pointerId) const {
    auto it = _down.find(pointerId);
    return it == _down.end() ? Vector2{} : it->second.position;
}

int PointerInput::FreeTouchId() const {
    int id = 0;
    while (_down.contains(id))
        ++id;
    return id;
}

}  // namespace Engine
