#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"

namespace Engine {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}
}  // namespace

RectTransform::Affine RectTransform::Affine::Then(const Affine& o) const {
    // o ∘ this
    Affine r;
    r.a = o.a * a + o.c * b;
    r.b = o.b * a + o.d * b;
    r.c = o.a * c + o.c * d;
    r.d = o.b * c + o.d * d;
    r.tx = o.a * tx + o.c * ty + o.tx;
    r.ty = o.b * tx + o.d * ty + o.ty;
    return r;
}

RectTransform::Affine RectTransform::Affine::Inverse() const {
    float det = a * d - b * c;
    Affine r;
    if (std::fabs(det) < 1e-12f) {
        // A rectangle scaled to nothing: every point maps to its pivot.
        r.a = r.b = r.c = r.d = 0.0f;
        r.tx = r.ty = 0.0f;
        return r;
    }
    float inv = 1.0f / det;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

Vector2 RectTransform::offsetMin() const {
    return _anchoredPosition - Mul(_sizeDelta, _pivot);
}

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
    SetOffsetMax(-insetMax);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    RectTransform* p = parentRect();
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

Rect RectTransform::rect() const {
    Vector2 size;
    RectTransform* p = parentRect();
    if (!p) {
        if (auto* c = GetComponent<Canvas>())
            size = c->size();
        else
            size = _sizeDelta;
    } else {
        size = Mul(p->rect().size(), _anchorMax - _anchorMin) + _sizeDelta;
    }
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::PivotInParent() const {
    RectTransform* p = parentRect();
    if (!p) {
        if (GetComponent<Canvas>()) return Mul(_pivot, rect().size());
        return _anchoredPosition;
    }
    Rect pr = p->rect();
    Vector2 anchorRef = pr.min() + Mul(pr.size(), _anchorMin + Mul(_anchorMax - _anchorMin, _pivot));
    return anchorRef + _anchoredPosition;
}

RectTransform::Affine RectTransform::ToParent() const {
    Affine m;
    Vector2 t = PivotInParent();
    m.tx = t.x;
    m.ty = t.y;
    // The canvas root is placed by the screen, never turned or scaled.
    if (!parentRect() && GetComponent<Canvas>()) return m;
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

RectTransform::Affine RectTransform::ToCanvas() const {
    Affine m = ToParent();
    for (RectTransform* p = parentRect(); p; p = p->parentRect()) m = m.Then(p->ToParent());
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
    Vector2 inParent = p->InverseTransformPoint(canvasPoint);
    _anchoredPosition += inParent - PivotInParent();
}

std::array<Vector2, 4> RectTransform::GetWorldCorners() const {
    Rect r = rect();
    Affine m = ToCanvas();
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
    Affine m = ToCanvas();
    return std::atan2(m.b, m.a) * Mathf::Rad2Deg;
}

bool RectTransform::ContainsCanvasPoint(Vector2 canvasPoint) const {
    Affine m = ToCanvas();
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return false;
    return rect().Contains(m.Inverse().Apply(canvasPoint));
}

}  // namespace Engine
