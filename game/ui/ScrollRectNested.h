#pragma once
// A scroll list that can hand a drag to the list that contains it: a drag that goes across
// this list's own direction (a vertical swipe over a horizontal carousel, or the reverse)
// belongs to the parent from its start to its end, so the right list scrolls.

#include "engine/core/Object.h"
#include "engine/ui/ScrollRect.h"

namespace Corvane::Core {

class ScrollRectNested : public Engine::ScrollRect {
  public:
    Engine::Ref<Engine::ScrollRect> parentScrollRect;  // may be none
    bool routeToParent = false;

    void OnInitializePotentialDrag(Engine::PointerEventData& eventData) override;
    void OnBeginDrag(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnEndDrag(Engine::PointerEventData& eventData) override;
};

}  // namespace Corvane::Core
