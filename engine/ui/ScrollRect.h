#pragma once
// A scroll list: dragging moves the content's anchoredPosition along the enabled axes inside
// the viewport (its own rectangle unless one is set), with inertia after the finger lifts and
// an elastic or clamped stop at the content's edges. The drag handlers are virtual so a list
// can hand drags to a parent list or snap to items. Content position can also be set in code
// (anchoredPosition, or normalizedPosition 0..1 per axis). Runs on unscaled time.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

enum class ScrollMovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  public:
    RectTransform* content() const { return _content.get(); }
    void SetContent(RectTransform* content) { _content = content; }
    // Own rectangle when not set.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* viewport) { _viewport = viewport; }

    bool horizontal() const { return _horizontal; }
    void SetHorizontal(bool on) { _horizontal = on; }
    bool vertical() const { return _vertical; }
    void SetVertical(bool on) { _vertical = on; }
    ScrollMovementType movementType() const { return _movementType; }
    void SetMovementType(ScrollMovementType t) { _movementType = t; }
    float elasticity() const { return _elasticity; }
    void SetElasticity(float seconds) { _elasticity = seconds; }
    bool inertia() const { return _inertia; }
    void SetInertia(bool on) { _inertia = on; }
    // Share of the velocity kept after one second.
    float decelerationRate() const { return _decelerationRate; }
    void SetDecelerationRate(float r) { _decelerationRate = r; }

    Vector2 velocity() const { return _velocity; }
    void SetVelocity(Vector2 v) { _velocity = v; }
    void StopMovement() { _velocity = Vector2::zero(); }
    bool isDragging() const { return _dragging; }

    // 0 shows the content's left (bottom) edge, 1 its right (top) edge.
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);

    // Raised with normalizedPosition whenever the content moves.
    Event<Vector2>& onValueChanged() { return _onValueChanged; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void LateUpdate() override;
    void OnDisable() override;

  protected:
    // How far the content sits past the viewport's edges (zero when inside), canvas units.
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);

  private:
    Vector2 PointerInViewport(Vector2 screenPosition) const;
    bool ContentAndViewRects(Rect& content, Rect& view) const;

    Ref<RectTransform> _content;
    Ref<RectTransform> _viewport;
    bool _horizontal = true;
    bool _vertical = true;
    ScrollMovementType _movementType = ScrollMovementType::Elastic;
    float _elasticity = 0.1f;
    bool _inertia = true;
    float _decelerationRate = 0.135f;
    Vector2 _velocity{};
    bool _dragging = false;
    Vector2 _pointerStart{};
    Vector2 _contentStart{};
    Vector2 _prevPosition{};
    Event<Vector2> _onValueChanged;
};

}  // namespace Engine
