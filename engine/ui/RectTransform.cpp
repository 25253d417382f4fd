/*
 * Turns anchors, pivot, offsets and the parent's size into rectangles and into maps between own
 * space and canvas space. RectIn gives the size and PivotIn the place inside a known parent
 * rectangle; ToParentIn joins them with the Transform's rotation and scale, and ToCanvas chains
 * those maps up to the root. Point conversion, corners, bounds and hit tests all build on
 * ToCanvas. Nothing is cached, so each call walks the parents again.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/Canvas.h"

namespace Engine {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}
}  // namespace

Vector2 RectTransform::offsetMin() const {
    return _anchoredPosition - Mul(_sizeDelta, _pivot);
}

// Moves the lower-left corner and keeps the upper-right one. With pivot 0.5, an offset of 10 takes
// 10 from the size and adds 5 to the position, so the upper edge changes by 5 - 5 = 0.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 offset = v - offsetMin();
    _sizeDelta -= offset;
    _anchoredPosition += Mul(offset, Vector2::one() - _pivot);
}

Vector2 RectTransform::offsetMax() const {
    return _anchoredPosition + Mul(_sizeDelta, Vector2::one() - _pivot);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    _sizeDelta += offset;
    _anchoredPosition += Mul(offset, _pivot);
}

void RectTransform::Stretch(Vector2 insetMin, Vector2 insetMax) {
    _anchorMin = Vector2::zero();
    _anchorMax = Vector2::one();
    SetOffsetMin(insetMin);
    // Negated because an inset points inwards while offsetMax grows outwards: insets of 10 on both
    // sides leave the parent's width minus 20.
    SetOffsetMax(-insetMax);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    RectTransform* p = parentRect();
    // The anchors already supply part of the size. In a parent 400 wide with anchors 0.25 and 0.75
    // they span 200, so a size of 300 stores a delta of 100. Without a parent rectangle the delta
    // is the full size.
    Vector2 parentSize = p ? p->rect().size() : Vector2::zero();
    if (axis == RectAxis::Horizontal)
        _sizeDelta.x = size - parentSize.x * (_anchorMax.x - _anchorMin.x);
    else
        _sizeDelta.y = size - parentSize.y * (_anchorMax.y - _anchorMin.y);
}

void RectTransform::SetSize(Vector2 size) {
    SetSizeWithCurrentAnchors(RectAxis::Horizontal, size.x);
    SetSizeWithCurrentAnchors(RectAxis::Vertical, size.y);
}

RectTransform* RectTransform::parentRect() const {
    GameObject* p = gameObject().parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

bool RectTransform::IsCanvasRoot() const {
    return !parentRect() && GetComponent<Canvas>();
}

// A root that holds a Canvas takes the canvas size and ignores sizeDelta. The pivot is the origin:
// a 100 by 50 rectangle with pivot 0.5 starts at (-50, -25).
Rect RectTransform::RectIn(const Rect* parentRect) const {
    Vector2 size;
    if (parentRect)
        size = Mul(parentRect->size(), _anchorMax - _anchorMin) + _sizeDelta;
    else if (auto* c = GetComponent<Canvas>())
        size = c->size();
    else
        size = _sizeDelta;
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::rect() const {
    RectTransform* p = parentRect();
    if (!p) return RectIn(nullptr);
    Rect pr = p->rect();
    return RectIn(&pr);
}

Vector2 RectTransform::PivotIn(const Rect* pr, const Rect& ownRect) const {
    if (!pr) {
        // Puts the root's lower-left corner exactly on the canvas origin.
        if (GetComponent<Canvas>()) return Mul(_pivot, ownRect.size());
        return _anchoredPosition;
    }
    Vector2 anchorRef =
        pr->min() + Mul(pr->size(), _anchorMin + Mul(_anchorMax - _anchorMin, _pivot));
    return anchorRef + _anchoredPosition;
}

Affine2D RectTransform::ToParentIn(const Rect* parentRect) const {
    Affine2D m;
    Vector2 t = PivotIn(parentRect, RectIn(parentRect));
    m.tx = t.x;
    m.ty = t.y;
    // The canvas root is placed by the screen, never turned or scaled.
    if (!parentRect && GetComponent<Canvas>()) return m;
    const Transform& tr = transform();
    Vector3 s = tr.localScale();
    float rad = tr.localRotationZ() * Mathf::Deg2Rad;
    float cs = std::cos(rad), sn = std::sin(rad);
    m.a = cs * s.x;
    m.b = sn * s.x;
    m.c = -sn * s.y;
    m.d = cs * s.y;
    return m;
}

Affine2D RectTransform::ToCanvas() const {
    // Collect the chain once so every parent's rectangle is computed once.
    std::vector<const RectTransform*> chain;
    for (const RectTransform* r = this; r; r = r->parentRect())
        chain.push_back(r);
    Affine2D m;
    Rect parent;
    bool hasParent = false;
    std::vector<Affine2D> maps(chain.size());
    // Goes from the root down, because each rectangle needs its parent's first. The test comes
    // before the decrement, so the unsigned index still reaches 0 and stops.
    for (size_t i = chain.size(); i-- > 0;) {
        const RectTransform* r = chain[i];
        maps[i] = r->ToParentIn(hasParent ? &parent : nullptr);
        parent = r->RectIn(hasParent ? &parent : nullptr);
        hasParent = true;
    }
    // The maps join in the other direction: own space to parent first, then outwards to the root.
    for (size_t i = 0; i < maps.size(); ++i)
        m = i == 0 ? maps[0] : m.Then(maps[i]);
    return m;
}

Vector2 RectTransform::TransformPoint(Vector2 local) const {
    return ToCanvas().Apply(local);
}

Vector2 RectTransform::InverseTransformPoint(Vector2 canvasPoint) const {
    return ToCanvas().Inverse().Apply(canvasPoint);
}

void RectTransform::SetPosition(Vector2 canvasPoint) {
    RectTransform* p = parentRect();
    if (!p) {
        if (!GetComponent<Canvas>()) _anchoredPosition = canvasPoint;
        return;
    }
    // Both points are in the parent's space. PivotIn already includes the anchored position, so
    // only the missing distance is added: a pivot at 30 that should be at 50 moves by 20.
    Vector2 inParent = p->InverseTransformPoint(canvasPoint);
    Rect pr = p->rect();
    _anchoredPosition += inParent - PivotIn(&pr, RectIn(&pr));
}

std::array<Vector2, 4> RectTransform::GetWorldCorners() const {
    Rect r = rect();
    Affine2D m = ToCanvas();
    return {m.Apply({r.x, r.y}), m.Apply({r.x, r.yMax()}), m.Apply({r.xMax(), r.yMax()}),
            m.Apply({r.xMax(), r.y})};
}

Rect RectTransform::GetCanvasRect() const {
    auto c = GetWorldCorners();
    Vector2 lo = c[0], hi = c[0];
    for (const Vector2& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect::MinMax(lo, hi);
}

float RectTransform::canvasRotation() const {
    return ToCanvas().RotationDegrees();
}

bool RectTransform::ContainsCanvasPoint(Vector2 canvasPoint) const {
    Affine2D m = ToCanvas();
    // A map that cannot be inverted, as with a zero scale, counts as no hit.
    if (!m.Invertible()) return false;
    return rect().Contains(m.Inverse().Apply(canvasPoint));
}

}  // namespace Engine
