/*
 * Compares the screen's safe area with the last recorded one and refits the panel when needed.
 * InitSafeArea has to come first: it finds the panel and, for the Offset method, saves the
 * authored offsets. Offset fits are computed from those saved values rather than from the current
 * ones, so repeated fits don't add up.
 */
#include "game/ui/SafeArea.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"

namespace Corvane::Core {

void SafeArea::Start() {
    StartCoroutine(IeInitAtEndOfFrame());
}

Engine::Coroutine SafeArea::IeInitAtEndOfFrame() {
    co_await Engine::WaitForEndOfFrame{};
    // InitSafeArea may already have been called directly; a second run would save fitted offsets
    // as the authored ones.
    if (!_initialised) InitSafeArea();
}

void SafeArea::Update() {
    // The window may change size (or a phone turn); the fit follows it.
    if (_initialised && _panel) Refresh();
}

void SafeArea::InitSafeArea() {
    _panel = GetComponent<Engine::RectTransform>();
    if (!_panel) {
        Engine::Log::Error("Cannot apply safe area - no RectTransform found on " +
                           gameObject().name());
        Engine::Destroy(&gameObject());
        return;
    }
    if (effectingMethod == EffectMethod::Offset) {
        // Read before the first Refresh, which changes them.
        _oriOffsetMin = _panel->offsetMin();
        _oriOffsetMax = _panel->offsetMax();
    }
    Refresh();
}

Engine::Rect SafeArea::GetSafeArea() const {
    return Engine::Screen::safeArea();
}

void SafeArea::Refresh() {
    Engine::Rect r = GetSafeArea();
    // The second test forces the first fit even if the area equals the zero-initialised
    // _lastSafeArea.
    if (!(r == _lastSafeArea) || !_lastWasApplied) ApplySafeArea(r);
    _initialised = true;
}

float SafeArea::PixelsToUnits() const {
    Engine::Canvas* canvas = _panel ? _panel->canvas() : nullptr;
    float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // At a scale factor of 2, 100 pixels become 50 canvas units. A missing canvas or a scale of 0
    // falls back to 1.
    return scale > 0.0f ? 1.0f / scale : 1.0f;
}

void SafeArea::ApplySafeArea(Engine::Rect r) {
    if (!_panel) return;
    const float W = static_cast<float>(Engine::Screen::width());
    const float H = static_cast<float>(Engine::Screen::height());
    const float k = PixelsToUnits();
    Engine::RectTransform& panel = *_panel;

    switch (effectingArea) {
        case SafeAreaEffectedAreas::AllSides: {
            // Recorded before the axis overrides below, since Refresh compares it with the
            // unmodified area.
            _lastSafeArea = r;
            _lastWasApplied = true;
            if (!ConformX) {
                r.x = 0.0f;
                r.width = W;
            }
            if (!ConformY) {
                r.y = 0.0f;
                r.height = H;
            }
            if (effectingMethod == EffectMethod::Anchor) {
                // Anchors are fractions of the screen: with a height of 2000 and a safe area from
                // 100 to 1900, they are 0.05 and 0.95.
                panel.SetAnchors({r.xMin() / W, r.yMin() / H}, {r.xMax() / W, r.yMax() / H});
            } else {
                panel.SetOffsetMin(
                    {r.xMin() * k + _oriOffsetMin.x, r.yMin() * k + _oriOffsetMin.y});
                // The top and right strips are subtracted from the saved offset. With 100 unsafe
                // pixels at the top, k 0.5 and a saved y of -10, the result is -60.
                panel.SetOffsetMax({-((W - r.xMax()) * k - _oriOffsetMax.x),
                                    -((H - r.yMax()) * k - _oriOffsetMax.y)});
            }
            break;
        }
        case SafeAreaEffectedAreas::BottomAffectTopPanel: {
            Engine::Vector2 max = panel.offsetMax();
            // Raises the top edge by the bottom strip and leaves x alone.
            panel.SetOffsetMax({max.x, r.yMin() * k + _oriOffsetMax.y});
            break;
        }
        case SafeAreaEffectedAreas::BottomAffectBtmPanel: {
            Engine::Vector2 min = panel.offsetMin();
            panel.SetOffsetMin({min.x, r.yMin() * k + _oriOffsetMin.y});
            break;
        }
        case SafeAreaEffectedAreas::TopAffectBtmPanel: {
            Engine::Vector2 min = panel.offsetMin();
            // Lowers the bottom edge by the height of the top strip.
            panel.SetOffsetMin({min.x, -((H - r.yMax()) * k - _oriOffsetMin.y)});
            break;
        }
        case SafeAreaEffectedAreas::TopAffectTopPanel: {
            Engine::Vector2 max = panel.offsetMax();
            panel.SetOffsetMax({max.x, -((H - r.yMax()) * k - _oriOffsetMax.y)});
            break;
        }
    }
}

}  // namespace Corvane::Core
