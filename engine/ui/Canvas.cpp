/*
 * Keeps a registry of enabled canvases and walks a canvas's object tree to work out what is drawn
 * and what can be touched. One recursive walk carries transform, alpha, raycast flag and clip from
 * parent to child and hands active graphics to a visitor. The draw list and the hit targets are
 * two visitors over that walk, so they agree on order and clipping. AllCanvases filters and sorts
 * the registry, and ForceUpdateCanvases lays out the groups under the canvases it returns.
 */
#include "engine/ui/Canvas.h"
#include "engine/core/RuntimeLocal.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HoleMask.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace Engine {

namespace {

// The serial is the stamp of the latest enable and breaks ties between equal sorting orders.
struct Registered {
    Ref<Canvas> canvas;
    uint64_t serial;
};

RuntimeLocal<std::vector<Registered>> g_registry;
RuntimeLocal<uint64_t> g_serial;

std::vector<Registered>& Registry() {
    return g_registry.Get();
}

uint64_t NextSerial() {
    return ++g_serial.Get();
}

// Also sweeps out entries whose canvas is gone. It does nothing when there is no match, so
// OnDisable and OnDestroy can both call it.
void Unregister(const Canvas* canvas) {
    std::erase_if(Registry(),
                  [canvas](const Registered& r) { return !r.canvas || r.canvas.get() == canvas; });
}

bool IsRootCanvas(const Canvas& canvas) {
    GameObject* p = canvas.gameObject().parent();
    return !p || !p->GetComponentInParent<Canvas>();
}

}  // namespace

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    // Removing first keeps one entry per canvas, and the new serial puts a re-enabled canvas after
    // its equals.
    Unregister(this);
    _enableSerial = NextSerial();
    Registry().push_back({Ref<Canvas>(this), _enableSerial});
}

void Canvas::OnDisable() {
    Unregister(this);
}

void Canvas::OnDestroy() {
    Unregister(this);
}

void Canvas::SetScreenSizeOverride(Vector2 pixels) {
    // At least one pixel each way, so the logarithms in scaleFactor stay finite.
    _screenOverride = {std::max(1.0f, pixels.x), std::max(1.0f, pixels.y)};
    _hasScreenOverride = true;
}

Vector2 Canvas::screenSize() const {
    return _hasScreenOverride ? _screenOverride : Screen::size();
}

float Canvas::scaleFactor() const {
    if (!_scaleWithScreen) return _constantScale;
    Vector2 screen = screenSize();
    if (_referenceResolution.x <= 0.0f || _referenceResolution.y <= 0.0f) return 1.0f;
    // Averaging in log space keeps a screen twice as wide and half as tall at scale 1.
    float logW = std::log2(screen.x / _referenceResolution.x);
    float logH = std::log2(screen.y / _referenceResolution.y);
    // With a 1080x1920 reference and a match of 0.5, a 2160x1920 screen gives logs of 1 and 0, so
    // the scale is 2^0.5, about 1.41.
    return std::exp2(Mathf::LerpUnclamped(logW, logH, _match));
}

Vector2 Canvas::size() const {
    return screenSize() / scaleFactor();
}

RectTransform* Canvas::rectTransform() const {
    return GetComponent<RectTransform>();
}

// What a walk down the tree carries from a parent to its children.
struct Canvas::Node {
    // False at the top of a walk and below an object without a RectTransform; rect is then not
    // used as a parent.
    bool hasRect = false;
    Rect rect;  // the parent's rectangle in its own space
    Affine2D toCanvas;
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool clipped = false;
    Rect clip;
};

// Reads all of an object's components before visiting its graphics, so a group or mask applies to
// a graphic on the same object wherever it sits in the component list. An inactive object ends the
// walk for its whole subtree.
template <class Fn>
void Canvas::Walk(const GameObject& object, const Node& parent, Fn& visit) const {
    if (!object.activeInHierarchy()) return;
    RectTransform* rt = nullptr;
    const RectMask* mask = nullptr;
    Node node = parent;
    for (const auto& c : object.components()) {
        Component* comp = c.get();
        if (!rt) rt = dynamic_cast<RectTransform*>(comp);
        if (auto* g = dynamic_cast<CanvasGroup*>(comp); g && g->enabled()) {
            // Ignoring parent groups replaces the inherited value; otherwise alphas multiply, so
            // 0.5 under 0.5 gives 0.25.
            node.alpha = g->ignoreParentGroups() ? g->alpha() : node.alpha * g->alpha();
            node.blocksRaycasts = g->ignoreParentGroups()
                                      ? g->blocksRaycasts()
                                      : node.blocksRaycasts && g->blocksRaycasts();
        }
        if (auto* m = dynamic_cast<RectMask*>(comp); m && m->isActiveAndEnabled()) mask = m;
    }
    if (rt) {
        const Rect* pr = parent.hasRect ? &parent.rect : nullptr;
        node.rect = rt->RectIn(pr);
        Affine2D local = rt->ToParentIn(pr);
        node.toCanvas = parent.hasRect ? local.Then(parent.toCanvas) : local;
        node.hasRect = true;
    } else {
        // A plain object breaks the chain: its children lay out as roots, like RectTransform.
        node.hasRect = false;
        // Only the transform chain restarts here; alpha, raycast flag and clip still pass to the
        // children.
        node.toCanvas = Affine2D{};
    }
    if (mask && rt) {
        const Rect& r = node.rect;
        // Rotation can put any corner at an extreme, so all four are mapped and the clip is the
        // upright box around them: a 100x100 mask turned 45 degrees clips to about 141x141.
        Vector2 c0 = node.toCanvas.Apply({r.x, r.y}), c1 = node.toCanvas.Apply({r.x, r.yMax()});
        Vector2 c2 = node.toCanvas.Apply({r.xMax(), r.yMax()});
        Vector2 c3 = node.toCanvas.Apply({r.xMax(), r.y});
        Vector2 lo{std::min({c0.x, c1.x, c2.x, c3.x}), std::min({c0.y, c1.y, c2.y, c3.y})};
        Vector2 hi{std::max({c0.x, c1.x, c2.x, c3.x}), std::max({c0.y, c1.y, c2.y, c3.y})};
        Rect m = Rect::MinMax(lo, hi);
        // Nested masks can only shrink the clip. It is set before the visit below, so it also
        // covers graphics on the mask's own object.
        node.clip = node.clipped ? node.clip.Intersect(m) : m;
        node.clipped = true;
    }
    // Visiting an object before its children puts the children on top. Without a RectTransform
    // there is no rectangle, so graphics on such an object are skipped.
    if (rt) {
        for (const auto& c : object.components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled())
                visit(*g, node);
    }
    for (const auto& child : object.children())
        Walk(*child, node, visit);
}

template <class Fn>
void Canvas::WalkAll(Fn visit) const {
    Node top;
    Walk(gameObject(), top, visit);
}

std::vector<CanvasDrawItem> Canvas::BuildDrawList() const {
    std::vector<CanvasDrawItem> items;
    WalkAll([&](Graphic& g, const Node& n) {
        CanvasDrawItem item;
        item.graphic = &g;
        const Affine2D& m = n.toCanvas;
        const Rect& r = n.rect;
        // Scale is folded into the size; rotation stays separate for the renderer.
        float w = std::hypot(m.a, m.b) * r.width;
        // Like the width, this takes the length of a transformed axis, which rotation does not
        // change: c = 0 and d = 2 give a scale of 2, as do c = -2 and d = 0.
        float h = std::hypot(m.c, m.d) * r.height;
        // The pivot is the origin of the graphic's own space, so x = -25 with width 100 gives
        // 0.25. A side of zero length uses the middle to avoid dividing by zero.
        Vector2 pv{r.width != 0.0f ? -r.x / r.width : 0.5f,
                   r.height != 0.0f ? -r.y / r.height : 0.5f};
        Vector2 pivotPos = m.Apply({0.0f, 0.0f});
        // Places the unrotated rectangle so that its pivot lands on the transformed origin, the
        // point the renderer then rotates about.
        item.rect = {pivotPos.x - pv.x * w, pivotPos.y - pv.y * h, w, h};
        item.rotation = m.RotationDegrees();
        item.pivot = pv;
        Color col = g.color();
        col.a *= n.alpha;
        item.color = col;
        item.clipped = n.clipped;
        item.clipRect = n.clip;
        if (auto* hole = g.GetComponent<HoleMask>(); hole && hole->isActiveAndEnabled())
            item.hasHole = hole->HoleCanvasRect(item.holeRect);
        items.push_back(item);
    });
    return items;
}

std::vector<CanvasHitTarget> Canvas::RaycastTargets() const {
    std::vector<CanvasHitTarget> out;
    WalkAll([&](Graphic& g, const Node& n) {
        if (!g.raycastTarget() || !n.blocksRaycasts) return;
        out.push_back({&g, n.toCanvas, n.rect, n.clipped, n.clip});
    });
    // The walk yields drawing order, so reversing it puts the topmost graphic first.
    std::reverse(out.begin(), out.end());
    return out;
}

std::vector<Graphic*> Canvas::RaycastOrder() const {
    std::vector<Graphic*> out;
    for (const auto& t : RaycastTargets())
        out.push_back(t.graphic);
    return out;
}

std::vector<Canvas*> Canvas::AllCanvases() {
    auto& reg = Registry();
    // Dead references must go before the loop below, which dereferences each entry.
    std::erase_if(reg, [](const Registered& r) { return !r.canvas; });
    std::vector<Registered> roots;
    for (const auto& r : reg)
        if (r.canvas->isActiveAndEnabled() && IsRootCanvas(*r.canvas)) roots.push_back(r);
    std::stable_sort(roots.begin(), roots.end(), [](const Registered& a, const Registered& b) {
        if (a.canvas->sortingOrder() != b.canvas->sortingOrder())
            return a.canvas->sortingOrder() < b.canvas->sortingOrder();
        return a.serial < b.serial;
    });
    std::vector<Canvas*> out;
    for (const auto& r : roots)
        out.push_back(r.canvas.get());
    return out;
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : AllCanvases()) {
        auto groups = c->gameObject().GetComponentsInChildren<LayoutGroup>();
        // Deepest first, so a group that fits its content is sized before its parent places it.
        for (auto it = groups.rbegin(); it != groups.rend(); ++it)
            if ((*it)->isActiveAndEnabled()) (*it)->LayOut();
    }
}

}  // namespace Engine
