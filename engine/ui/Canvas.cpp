#include "engine/ui/Canvas.h"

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

struct Registered {
    Ref<Canvas> canvas;
    uint64_t serial;
};

std::vector<Registered>& Registry() {
    static std::vector<Registered> registry;
    return registry;
}

uint64_t NextSerial() {
    static uint64_t serial = 0;
    return ++serial;
}

void Unregister(const Canvas* canvas) {
    std::erase_if(Registry(), [canvas](const Registered& r) {
        return !r.canvas || r.canvas.get() == canvas;
    });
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
    return std::exp2(Mathf::LerpUnclamped(logW, logH, _match));
}

Vector2 Canvas::size() const {
    return screenSize() / scaleFactor();
}

RectTransform* Canvas::rectTransform() const {
    return GetComponent<RectTransform>();
}

void Canvas::CollectGraphics(const GameObject& object, std::vector<Graphic*>& out) const {
    if (!object.activeInHierarchy()) return;
    for (const auto& c : object.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled())
            out.push_back(g);
    for (const auto& child : object.children()) CollectGraphics(*child, out);
}

std::vector<CanvasDrawItem> Canvas::BuildDrawList() const {
    std::vector<Graphic*> graphics;
    CollectGraphics(gameObject(), graphics);
    std::vector<CanvasDrawItem> items;
    items.reserve(graphics.size());
    for (Graphic* g : graphics) {
        RectTransform* rt = g->rectTransform();
        if (!rt) continue;
        CanvasDrawItem item;
        item.graphic = g;
        Rect local = rt->rect();
        Vector2 pivotPos = rt->position();
        // Scale is folded into the size; rotation stays separate for the renderer.
        auto corners = rt->GetWorldCorners();
        float w = Vector2::Distance(corners[0], corners[3]);
        float h = Vector2::Distance(corners[0], corners[1]);
        Vector2 pv = rt->pivot();
        item.rect = {pivotPos.x - pv.x * w, pivotPos.y - pv.y * h, w, h};
        if (local.width < 0.0f || local.height < 0.0f) item.rect = rt->GetCanvasRect();
        item.rotation = rt->canvasRotation();
        item.pivot = pv;
        Color col = g->EffectiveColor();
        item.color = col;
        item.clipped = RectMask::ClipRectFor(g->gameObject(), item.clipRect);
        if (auto* hole = g->GetComponent<HoleMask>(); hole && hole->isActiveAndEnabled())
            item.hasHole = hole->HoleCanvasRect(item.holeRect);
        items.push_back(item);
    }
    return items;
}

std::vector<Graphic*> Canvas::RaycastOrder() const {
    std::vector<Graphic*> graphics;
    CollectGraphics(gameObject(), graphics);
    std::vector<Graphic*> out;
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
        if ((*it)->raycastTarget()) out.push_back(*it);
    return out;
}

std::vector<Canvas*> Canvas::AllCanvases() {
    auto& reg = Registry();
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
    for (const auto& r : roots) out.push_back(r.canvas.get());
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
