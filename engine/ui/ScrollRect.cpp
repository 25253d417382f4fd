/*
 * Moves a content rectangle behind a viewport by dragging, gliding and springing back. A press
 * stops any motion, the start of a drag records where pointer and content were, and OnDrag places
 * the content from those two points. LateUpdate measures the velocity during the drag and spends
 * it after the release. CalculateOffset supplies the correction back into bounds for both, and the
 * position is written through SetContentAnchoredPosition, which holds locked axes still and raises
 * onValueChanged on a change.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

// Resistance grows with the pull and the result stays below viewSize: 100 past the edge of a 500
// view gives (1 - 1 / 1.11) * 500, about 49.5. The sign follows the input.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    float s = overStretching < 0.0f ? -1.0f : 1.0f;
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * s;
}

// Critically damped spring towards target (the usual game smoothing).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // The step reached or passed the target, so it stops there and the velocity becomes zero
    // instead of swinging back.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = (out - target) / dt;
    }
    return out;
}

float Axis(Vector2 v, int i) {
    return i == 0 ? v.x : v.y;
}
void SetAxis(Vector2& v, int i, float value) {
    (i == 0 ? v.x : v.y) = value;
}

}  // namespace

RectTransform* ScrollRect::viewport() const {
    // Without an assigned viewport, the object's own rectangle serves as the view.
    if (RectTransform* v = _viewport.get()) return v;
    return GetComponent<RectTransform>();
}

bool ScrollRect::ContentAndViewRects(Rect& content, Rect& view) const {
    RectTransform* c = _content.get();
    RectTransform* v = viewport();
    if (!c || !v) return false;
    content = c->GetCanvasRect();
    view = v->GetCanvasRect();
    return true;
}

// Returns the shift that would bring the content back into bounds after it moved by delta. It
// stays zero on locked axes, in Unrestricted mode and while the content covers the view.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset{};
    if (_movementType == ScrollMovementType::Unrestricted) return offset;
    Rect content, view;
    if (!ContentAndViewRects(content, view)) return offset;
    Vector2 pivot = _content->pivot();
    for (int i = 0; i < 2; ++i) {
        if (i == 0 ? !_horizontal : !_vertical) continue;
        float cmin = Axis(content.min(), i) + Axis(delta, i);
        float csize = Axis(content.size(), i);
        float vmin = Axis(view.min(), i);
        float vsize = Axis(view.size(), i);
        if (csize <= vsize) {
            // Content smaller than the view rests where its pivot says.
            SetAxis(offset, i, vmin + (vsize - csize) * Axis(pivot, i) - cmin);
        } else if (cmin > vmin) {
            // A gap at the lower edge: content starting at 20 in a view starting at 0 gives -20.
            SetAxis(offset, i, vmin - cmin);
        } else if (cmin + csize < vmin + vsize) {
            // A gap at the upper edge: content ending at 250 in a view ending at 300 gives +50.
            SetAxis(offset, i, vmin + vsize - (cmin + csize));
        }
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = _content.get();
    if (!c) return;
    if (!_horizontal) position.x = c->anchoredPosition().x;
    if (!_vertical) position.y = c->anchoredPosition().y;
    // Setting the same position again raises no event.
    if (position == c->anchoredPosition()) return;
    c->SetAnchoredPosition(position);
    _onValueChanged.Invoke(normalizedPosition());
}

Vector2 ScrollRect::PointerInViewport(Vector2 screenPosition) const {
    RectTransform* v = viewport();
    if (!v) return screenPosition;
    Canvas* canvas = v->canvas();
    Vector2 p = canvas ? canvas->ScreenToCanvas(screenPosition) : screenPosition;
    return v->InverseTransformPoint(p);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    _velocity = Vector2::zero();
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !isActiveAndEnabled() || !_content) return;
    // From where the finger went down, so the content does not lag by the drag threshold.
    _pointerStart = PointerInViewport(eventData.pressPosition);
    _contentStart = _content->anchoredPosition();
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!_dragging || eventData.button != PointerButton::Left || !_content) return;
    Vector2 pointer = PointerInViewport(eventData.position);
    // Measured from the start of the drag, not from the last frame, so the edge resistance below
    // does not build up from call to call.
    Vector2 position = _contentStart + (pointer - _pointerStart);
    Vector2 current = _content->anchoredPosition();
    Vector2 offset = CalculateOffset(position - current);
    position += offset;
    // The offset has just put the content back at the edge; Elastic gives part of the pull back.
    // At 100 past the lower edge of a 500 view, the offset is -100 and RubberDelta about -49.5, so
    // the content rests about 49.5 past the edge.
    if (_movementType == ScrollMovementType::Elastic) {
        Rect content, view;
        if (ContentAndViewRects(content, view)) {
            for (int i = 0; i < 2; ++i) {
                float o = Axis(offset, i);
                if (o == 0.0f) continue;
                // Past an edge the content follows the finger less and less.
                SetAxis(position, i, Axis(position, i) - RubberDelta(o, Axis(view.size(), i)));
            }
        }
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    // The velocity is kept, so LateUpdate can carry on the motion.
    _dragging = false;
}

void ScrollRect::OnDisable() {
    _dragging = false;
    _velocity = Vector2::zero();
}

void ScrollRect::LateUpdate() {
    RectTransform* c = _content.get();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset(Vector2::zero());
    if (!_dragging && dt > 0.0f && (offset != Vector2::zero() || _velocity != Vector2::zero())) {
        Vector2 position = c->anchoredPosition();
        for (int i = 0; i < 2; ++i) {
            float v = Axis(_velocity, i);
            if (_movementType == ScrollMovementType::Elastic && Axis(offset, i) != 0.0f) {
                float p = Axis(position, i);
                // The target is the position plus the offset, which is the resting place in
                // bounds. SmoothDamp also updates v, so a fast release flows into the spring.
                SetAxis(position, i, SmoothDamp(p, p + Axis(offset, i), v, _elasticity, dt));
                if (std::fabs(v) < 1.0f) v = 0.0f;
            } else if (_inertia) {
                // The rate is the share of speed left after one second, whatever the frame rate:
                // at 0.25, two half-second steps each keep 0.5, and 0.5 * 0.5 = 0.25.
                v *= std::pow(_decelerationRate, dt);
                if (std::fabs(v) < 1.0f) v = 0.0f;
                SetAxis(position, i, Axis(position, i) + v * dt);
            } else {
                v = 0.0f;
            }
            SetAxis(_velocity, i, v);
        }
        // Runs on the moved position, so a glide that would cross an edge ends on it within the
        // same frame.
        if (_movementType == ScrollMovementType::Clamped)
            position += CalculateOffset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (_dragging && _inertia && dt > 0.0f) {
        Vector2 fresh = (c->anchoredPosition() - _prevPosition) / dt;
        // Blends in the new speed to even out jerky pointer input: a frame of 0.02 s counts for 20
        // percent.
        _velocity = Vector2::Lerp(_velocity, fresh, dt * 10.0f);
    }
    // Recorded on frames without a drag too, so the first dragged frame measures only its own
    // movement.
    _prevPosition = c->anchoredPosition();
}

Vector2 ScrollRect::normalizedPosition() const {
    Rect content, view;
    if (!ContentAndViewRects(content, view)) return {};
    Vector2 out;
    for (int i = 0; i < 2; ++i) {
        float span = Axis(content.size(), i) - Axis(view.size(), i);
        float past = Axis(view.min(), i) - Axis(content.min(), i);
        // 0 means the lower or left edges meet and 1 the upper or right ones. Content from -100
        // with size 500 in a view from 0 with size 300 has span 200 and past 100, so 0.5. Content
        // no larger than the view gives just 0 or 1, which avoids dividing by zero.
        SetAxis(out, i, span <= 0.0f ? (past > 0.0f ? 1.0f : 0.0f) : past / span);
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    Rect content, view;
    RectTransform* c = _content.get();
    if (!c || !ContentAndViewRects(content, view)) return;
    Vector2 position = c->anchoredPosition();
    for (int i = 0; i < 2; ++i) {
        float span = Axis(content.size(), i) - Axis(view.size(), i);
        // The inverse of normalizedPosition: with span 200 and the view at 0, a value of 1 wants
        // the content to start at -200. The next line shifts the position by the distance still
        // missing.
        float wantMin = Axis(view.min(), i) - Axis(p, i) * span;
        SetAxis(position, i, Axis(position, i) + wantMin - Axis(content.min(), i));
    }
    SetContentAnchoredPosition(position);
}

}  // namespace Engine
