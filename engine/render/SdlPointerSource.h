#pragma once
// Turns SDL's mouse and touch events into PointerInput calls in logical screen points. The
// left mouse button is the finger with id 0; touch fingers take the smallest free id; mouse
// events SDL makes up from touches are dropped so a tap counts once. Losing the window's
// focus lifts every pointer.

#include <cstdint>
#include <map>

#include "engine/render/PointerInput.h"
#include "engine/render/Viewport.h"

union SDL_Event;

namespace Engine {

class SdlPointerSource {
  public:
    explicit SdlPointerSource(PointerInput& input) : _input(input) {}

    // `window` maps window pixels to the logical screen. True when the event was a pointer
    // event (used or deliberately dropped).
    bool Handle(const SDL_Event& event, const Viewport& window);

  private:
    PointerInput& _input;
    std::map<int64_t, int> _fingers;  // SDL finger id -> pointer id
};

}  // namespace Engine
