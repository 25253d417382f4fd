/*
 * Moves and sizes this object's own rectangle to cover the highlighted control and hands it to the
 * hole mask. SetTarget picks the control and the optional shaping picture and calls Follow at
 * once; LateUpdate repeats Follow while a target is set. The target decides whether the hole is
 * open, while the picture, if given, decides its place and size.
 */
#include "game/tutorial/S_MaskRaycast.h"

#include "engine/core/GameObject.h"

namespace Corvane::Core {

Engine::RectTransform* S_MaskRaycast::Rect() const {
    return gameObject().GetComponent<Engine::RectTransform>();
}

void S_MaskRaycast::SetTarget(Engine::RectTransform* target, Engine::RectTransform* customImage) {
    targetTransform = target;
    cacheImage = customImage;
    Engine::RectTransform* rect = Rect();
    if (!target) {
        targetCanvas.reset();
        if (rect) {
            rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            rect->SetPivot({0.5f, 0.5f});
            rect->SetAnchoredPosition({});
            rect->SetSizeDelta({});
        }
        if (thisImage) thisImage->SetEnabled(false);
        if (outline) outline->SetActive(false);
        if (imageHole) imageHole->ClearHole();
        return;
    }
    // The hole takes the custom picture's shape; without one only its outline shows.
    auto* picture = customImage ? customImage->gameObject().GetComponent<Engine::Image>() : nullptr;
    if (thisImage) {
        thisImage->SetEnabled(picture != nullptr);
        if (picture) thisImage->SetSprite(picture->sprite());
    }
    targetCanvas = target->canvas();
    if (imageHole && rect) imageHole->SetHole(rect);
    Follow();
}

void S_MaskRaycast::LateUpdate() {
    if (targetTransform) Follow();
}

void S_MaskRaycast::Follow() {
    Engine::RectTransform* rect = Rect();
    Engine::RectTransform* target = targetTransform.get();
    if (!rect || !target) return;
    Engine::RectTransform* shape = cacheImage ? cacheImage.get() : target;
    if (!target->gameObject().activeInHierarchy()) {
        // Nothing to press: the whole screen stays dark and takes every touch.
        rect->SetSizeDelta({});
        if (imageHole) imageHole->SetHoleRect({});
        if (outline) outline->SetActive(false);
        return;
    }
    if (outline && !outline->activeSelf()) outline->SetActive(true);
    // The hidden branch above replaced the rectangle with an empty one, so the mask is tied to it
    // again once the control shows.
    if (imageHole && imageHole->hole() != rect) imageHole->SetHole(rect);
    Engine::Rect r = shape->GetCanvasRect();
    // Canvases without a camera: scale by the target canvas's factor over the overlay's.
    Engine::Canvas* from = shape->canvas();
    Engine::Canvas* to = canvas ? canvas.get() : rect->canvas();
    if (from && to && from != to) {
        // With factors 1.5 and 3, k is 0.5 and a width of 200 becomes 100 in the overlay's units.
        float k = from->scaleFactor() / to->scaleFactor();
        r = {r.x * k, r.y * k, r.width * k, r.height * k};
    }
    Engine::Vector2 pivot = target->pivot();
    rect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect->SetPivot(pivot);
    rect->SetSizeDelta({r.width, r.height});
    // The position is that of the pivot: x 100, width 200 and pivot 0.5 give 200, and the
    // rectangle still starts at 100.
    rect->SetAnchoredPosition({r.x + pivot.x * r.width, r.y + pivot.y * r.height});
}

bool S_MaskRaycast::HoleRect(Engine::Rect& out) const {
    // Follow's empty rectangle for a hidden control fails the size test.
    return imageHole && imageHole->HoleCanvasRect(out) && out.width > 0.0f && out.height > 0.0f;
}

}  // namespace Corvane::Core
