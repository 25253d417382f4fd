#pragma once
// The rectangle of a UI object, laid out inside its parent's rectangle. Anchors are fractions
// of the parent's rectangle (minimum and maximum corner); the pivot is a fraction of this
// rectangle; anchoredPosition places the pivot relative to the anchors' reference point and
// sizeDelta is the size beyond the anchored span. The object's Transform still supplies
// rotation about z and scale, so tweens and animations that turn or grow an object work on UI
// objects too; the position of a UI object lives here, not in Transform::localPosition.
//
// Everything is computed on demand from the chain up to the Canvas, so rectangles follow any
// change of the canvas size at once. Canvas space has its origin at the canvas's bottom left,
// y up, in canvas units (screen pixels divided by the canvas's scale factor).

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Affine2D.h"
#include "engine/ui/Rect.h"

namespace Engine {

class Canvas;

enum class RectAxis { Horizontal = 0, Vertical = 1 };

class RectTransform : public Component {
  public:
    Vector2 anchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vector2 v) { _anchorMin = v; }
    Vector2 anchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vector2 v) { _anchorMax = v; }
    void SetAnchors(Vector2 min, Vector2 max) {
        _anchorMin = min;
        _anchorMax = max;
    }
    Vector2 anchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(Vector2 v) { _anchoredPosition = v; }
    Vector2 sizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 v) { _sizeDelta = v; }
    Vector2 pivot() const { return _pivot; }
    void SetPivot(Vector2 v) { _pivot = v; }

    // The lower-left and upper-right corners relative to the lower-left and upper-right anchors.
    Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 v);

    // Stretches to the parent with the given edge insets (left/bottom, right/top).
    void Stretch(Vector2 insetMin = Vector2::zero(), Vector2 insetMax = Vector2::zero());
    // Keeps the anchors and the pivot; sets the size along one axis.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    void SetSize(Vector2 size);

    // This rectangle in its own space: the pivot at the origin, before rotation and scale.
    Rect rect() const;
    float width() const { return rect().width; }
    float height() const { return rect().height; }

    RectTransform* parentRect() const;
    // The canvas this object lays out in (the nearest one up the chain), or null.
    Canvas* canvas() const;

    // Own space (pivot at the origin) to canvas space and back, through every parent's
    // placement, rotation and scale.
    Vector2 TransformPoint(Vector2 local) const;
    Vector2 InverseTransformPoint(Vector2 canvasPoint) const;
    // The pivot in canvas space; setting it moves anchoredPosition.
    Vector2 position() const { return TransformPoint(Vector2::zero()); }
    void SetPosition(Vector2 canvasPoint);
    // Canvas-space corners: bottom left, top left, top right, bottom right.
    std::array<Vector2, 4> GetWorldCorners() const;
    // The axis-aligned bounds of the corners in canvas space (the rectangle itself when nothing
    // up the chain is turned).
    Rect GetCanvasRect() const;
    // Rotation about z in canvas space, degrees.
    float canvasRotation() const;
    // Hit test in canvas space, exact for turned rectangles.
    bool ContainsCanvasPoint(Vector2 canvasPoint) const;

    // The same layout computed from a known parent rectangle (its own space; null when there
    // is no parent rectangle), for walks that go down a tree once instead of up it per node.
    Rect RectIn(const Rect* parentRect) const;
    Affine2D ToParentIn(const Rect* parentRect) const;
    // Own space to canvas space.
    Affine2D ToCanvas() const;

  private:
    Vector2 PivotIn(const Rect* parentRect, const Rect& ownRect) const;
    bool IsCanvasRoot() const;

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _anchoredPosition{};
    Vector2 _sizeDelta{100.0f, 100.0f};
    Vector2 _pivot{0.5f, 0.5f};
};

}  // namespace Engine
