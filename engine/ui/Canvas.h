#pragma once
// The root of a tree of UI objects and the unit the renderer draws. A canvas fills the screen:
// its size in canvas units is the screen size divided by its scale factor, which by default
// scales with the screen against a reference resolution (1080x1920, portrait), matching width
// and height half and half. Canvases draw over the world in ascending sortingOrder (equal
// orders in the order they were enabled); inside a canvas, the hierarchy order decides
// (parents under children, earlier siblings under later ones). A canvas inside another one is
// laid out and drawn as part of the outer canvas.
//
// BuildDrawList gives the renderer every visible graphic with its clip and hole, so drawing
// needs nothing but plain accessors.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Affine2D.h"
#include "engine/ui/Color.h"
#include "engine/ui/Rect.h"

namespace Engine {

class Graphic;
class RectTransform;

enum class CanvasRenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };

// One graphic to draw, in canvas space (multiply by scaleFactor for screen pixels).
struct CanvasDrawItem {
    Graphic* graphic = nullptr;
    Rect rect;                  // the graphic's rectangle (before rotation)
    float rotation = 0.0f;      // degrees about the rectangle's pivot
    Vector2 pivot{0.5f, 0.5f};  // fraction of the rectangle
    Color color;                // the graphic's colour with every canvas group's alpha applied
    bool clipped = false;       // draw only inside clipRect
    Rect clipRect;
    bool hasHole = false;  // draw everything except holeRect
    Rect holeRect;
};

// A graphic that may take a touch, with what the hit test needs already resolved.
struct CanvasHitTarget {
    Graphic* graphic = nullptr;
    Affine2D toCanvas;  // the graphic's own space to canvas space
    Rect rect;          // in its own space
    bool clipped = false;
    Rect clipRect;
};

class Canvas : public Component {
  public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    CanvasRenderMode renderMode() const { return _renderMode; }
    void SetRenderMode(CanvasRenderMode mode) { _renderMode = mode; }

    // Scale with the screen (default) against the reference resolution, or a constant factor.
    bool scaleWithScreenSize() const { return _scaleWithScreen; }
    void SetScaleWithScreenSize(bool on) { _scaleWithScreen = on; }
    Vector2 referenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(Vector2 r) { _referenceResolution = r; }
    // 0 matches the width, 1 the height.
    float matchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float m) { _match = Mathf::Clamp01(m); }
    void SetConstantScaleFactor(float f) { _constantScale = f > 0.0f ? f : 1.0f; }

    // A screen size of its own instead of Screen's (tests and offscreen renders).
    void SetScreenSizeOverride(Vector2 pixels);
    void ClearScreenSizeOverride() { _hasScreenOverride = false; }
    Vector2 screenSize() const;
    float scaleFactor() const;
    // The canvas rectangle's size in canvas units.
    Vector2 size() const;

    Vector2 ScreenToCanvas(Vector2 screen) const { return screen / scaleFactor(); }
    Vector2 CanvasToScreen(Vector2 canvas) const { return canvas * scaleFactor(); }

    RectTransform* rectTransform() const;

    // Visible graphics under this canvas in drawing order.
    std::vector<CanvasDrawItem> BuildDrawList() const;
    // Graphics under this canvas that take touches (raycast targets not shut off by a canvas
    // group), topmost first.
    std::vector<CanvasHitTarget> RaycastTargets() const;
    std::vector<Graphic*> RaycastOrder() const;

    // Enabled canvases, in drawing order (lowest sortingOrder first).
    static std::vector<Canvas*> AllCanvases();
    // Lays out every layout group now (normally done once a frame before drawing).
    static void ForceUpdateCanvases();

  private:
    struct Node;
    template <class Fn>
    void Walk(const GameObject& object, const Node& parent, Fn& visit) const;
    template <class Fn>
    void WalkAll(Fn visit) const;

    int _sortingOrder = 0;
    CanvasRenderMode _renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    bool _scaleWithScreen = true;
    Vector2 _referenceResolution{1080.0f, 1920.0f};
    float _match = 0.5f;
    float _constantScale = 1.0f;
    bool _hasScreenOverride = false;
    Vector2 _screenOverride{};
    uint64_t _enableSerial = 0;
};

}  // namespace Engine
