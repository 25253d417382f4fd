/*
 * Sorts SDL events into pointer events, which it consumes, and the rest, which go back to the
 * caller. Mouse positions arrive in window units and finger positions as fractions of the window,
 * so the two take different mappings. The finger map ties a touch to its pointer id from its down
 * until its up or a lost focus.
 */
#include "engine/render/SdlPointerSource.h"

#include <SDL.h>

namespace Engine {

bool SdlPointerSource::Handle(const SDL_Event& e, const Viewport& window) {
    constexpr int mouse = PointerInput::MousePointerId;
    auto at = [&](int x, int y) {
        return window.WindowToLogical({static_cast<float>(x), static_cast<float>(y)});
    };
    auto atTouch = [&](float x, float y) { return window.NormalizedWindowToLogical({x, y}); };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return true;
            _input.Down(mouse, at(e.button.x, e.button.y));
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            if (_input.IsDown(mouse)) _input.Drag(mouse, at(e.motion.x, e.motion.y));
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return true;
            _input.Up(mouse, at(e.button.x, e.button.y));
            return true;
        case SDL_FINGERDOWN: {
            // A repeated down would take a second id and leave the first one held with no finger
            // to lift it.
            if (_fingers.contains(e.tfinger.fingerId)) return true;
            // With 0 and 2 held the finger gets 1; Down then marks it as held, so the next finger
            // gets 3.
            int id = _input.FreeTouchId();
            _fingers[e.tfinger.fingerId] = id;
            _input.Down(id, atTouch(e.tfinger.x, e.tfinger.y));
            return true;
        }
        case SDL_FINGERMOTION: {
            auto it = _fingers.find(e.tfinger.fingerId);
            if (it != _fingers.end()) _input.Drag(it->second, atTouch(e.tfinger.x, e.tfinger.y));
            return true;
        }
        case SDL_FINGERUP: {
            auto it = _fingers.find(e.tfinger.fingerId);
            if (it == _fingers.end()) return true;
            int id = it->second;
            _fingers.erase(it);
            _input.Up(id, atTouch(e.tfinger.x, e.tfinger.y));
            return true;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                _input.ReleaseAll();
                // Later moves and lifts of these fingers find no entry and are dropped.
                _fingers.clear();
            }
            return false;
        default:
            return false;
    }
}

}  // namespace Engine
