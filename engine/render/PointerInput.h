#pragma once
// Pointer events as the game sees them: down, drag, up and click of one pointer id at a
// position in logical screen pixels (1080x1920, origin bottom left, y up). The mouse is
// pointer 0; each touching finger gets the smallest id not in use, so the first finger is 0
// like the mouse. The SDL layer (SdlPointerSource) feeds this queue from window events;
// headless runs and tests feed it with the same calls a script would make. Whoever delivers
// events to the UI drains it once a frame. An up that ends a press which never travelled
// further than ClickSlop from where it went down is followed by a click of the same pointer;
// the event system still decides which target the click lands on.

#include <map>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

enum class PointerPhase { Down, Drag, Up, Click };

struct PointerEvent {
    PointerPhase phase = PointerPhase::Down;
    int pointerId = 0;
    Vector2 position;        // logical screen pixels, origin bottom left
    Vector2 delta;           // movement since this pointer's previous event
    bool cancelled = false;  // an up forced by a lost focus, not a release
    bool operator==(const PointerEvent&) const = default;
};

class PointerInput {
  public:
    static constexpr int MousePointerId = 0;
    // Logical pixels a press may wander and still count as a click (a finger is not still).
    static constexpr float ClickSlop = 10.0f;

    // Pointer state changes; positions in logical screen pixels. A down for a pointer that is
    // already down, or a drag or up for one that is not, is ignored (window systems repeat
    // and drop events at focus changes). A drag that does not move is dropped too.
    void Down(int pointerId, Vector2 position);
    void Drag(int pointerId, Vector2 position);
    void Up(int pointerId, Vector2 position);
    // Lifts every pointer that is down (the window lost focus).
    void ReleaseAll();

    // The events since the last call, oldest first.
    std::vector<PointerEvent> TakeEvents();
    bool hasEvents() const { return !_queue.empty(); }

    bool IsDown(int pointerId) const { return _down.contains(pointerId); }
    int downCount() const { return static_cast<int>(_down.size()); }
    // Last known position of a pointer that is down; zero otherwise.
    Vector2 PositionOf(int pointerId) const;
    // Smallest id >= 0 not held down: touch fingers take ids this way.
    int FreeTouchId() const;

  private:
    struct Press {
        Vector2 position;
        Vector2 origin;
        bool travelled = false;
    };
    std::map<int, Press> _down;
    std::vector<PointerEvent> _queue;
};

}  // namespace Engine
