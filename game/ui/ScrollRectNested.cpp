/*
 * Picks one receiver for a drag when it begins, stores the choice in routeToParent and sends the
 * later drag events to that same list.
 */
#include "game/ui/ScrollRectNested.h"

#include <cmath>

namespace Corvane::Core {

void ScrollRectNested::OnInitializePotentialDrag(Engine::PointerEventData& eventData) {
    // Both lists are prepared, because the direction is known only once the drag begins.
    if (parentScrollRect) parentScrollRect->OnInitializePotentialDrag(eventData);
    Engine::ScrollRect::OnInitializePotentialDrag(eventData);
}

void ScrollRectNested::OnBeginDrag(Engine::PointerEventData& eventData) {
    const float dx = std::fabs(eventData.delta.x), dy = std::fabs(eventData.delta.y);
    // With horizontal scrolling only, a first delta of (3, -10) gives dy 10 over dx 3 and goes to
    // the parent; equal amounts stay here.
    routeToParent = parentScrollRect && ((!horizontal() && dx > dy) || (!vertical() && dy > dx));
    if (routeToParent)
        parentScrollRect->OnBeginDrag(eventData);
    else
        Engine::ScrollRect::OnBeginDrag(eventData);
}

void ScrollRectNested::OnDrag(Engine::PointerEventData& eventData) {
    if (routeToParent)
        parentScrollRect->OnDrag(eventData);
    else
        Engine::ScrollRect::OnDrag(eventData);
}

void ScrollRectNested::OnEndDrag(Engine::PointerEventData& eventData) {
    if (routeToParent) {
        if (parentScrollRect) parentScrollRect->OnEndDrag(eventData);
    } else {
        Engine::ScrollRect::OnEndDrag(eventData);
    }
    routeToParent = false;
}

}  // namespace Corvane::Core
