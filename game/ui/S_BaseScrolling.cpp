/*
 * Picks one item as the target and eases the content toward that item's x position. IeInit
 * measures these positions once the layout is done, and until then a snap request has nothing to
 * aim at. Buttons and drag ends choose target, copy its entry into currentToSnapDetails and raise
 * isSnapping; Update then does the moving, frame by frame, and lowers the flag on arrival. A new
 * drag lowers it too, so finger and easing don't both move the content.
 */
#include "game/ui/S_BaseScrolling.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Corvane::Core {

Engine::RectTransform* S_BaseScrolling::Content() const {
    // An assigned horizontalScrollRect takes precedence over the base class's content.
    if (auto* c = horizontalScrollRect.get()) return c;
    return content();
}

float S_BaseScrolling::ContentX() const {
    Engine::RectTransform* c = Content();
    return c ? c->anchoredPosition().x : 0.0f;
}

void S_BaseScrolling::SetContentX(float x) {
    if (Engine::RectTransform* c = Content()) {
        Engine::Vector2 p = c->anchoredPosition();
        p.x = x;
        c->SetAnchoredPosition(p);
    }
}

int S_BaseScrolling::Clamp(int index) const {
    // Before set-up the item count is unknown, so only negative indices can be corrected.
    if (snapDetails.empty()) return std::max(index, 0);
    // With 5 items, 7 becomes 4 and -1 becomes 0.
    return std::clamp(index, 0, static_cast<int>(snapDetails.size()) - 1);
}

void S_BaseScrolling::Report(const std::function<void(int)>& callback, int index) const {
    if (callback) callback(index);
}

void S_BaseScrolling::InitScrollingDetails(bool defaultSnapZero) {
    StartCoroutine(IeInit(defaultSnapZero));
}

Engine::Coroutine S_BaseScrolling::IeInit(bool defaultSnapZero) {
    // The items are laid out by the end of the frame.
    co_await Engine::WaitForEndOfFrame{};
    horizontalScrollChild.clear();
    snapDetails.clear();
    horizontalChildPositiveDist.clear();
    Engine::RectTransform* c = Content();
    if (!c) co_return;
    const float spacing = horizontalLayoutGroup ? horizontalLayoutGroup->spacing() : 0.0f;
    float position = c->anchoredPosition().x;
    for (int i = 0; i < c->transform().childCount(); ++i) {
        Engine::Transform* child = c->transform().GetChild(i);
        auto* rect = child->gameObject().GetComponent<Engine::RectTransform>();
        // Skipped children get no entry, so an index counts active items and can differ from the
        // child index.
        if (!rect || !child->gameObject().activeSelf()) continue;
        // The content moves left to show later items. Starting at x 0, with items 100 wide and
        // spacing 10, the positions are 0, -110 and -220.
        if (!horizontalScrollChild.empty()) position -= rect->width() + spacing;
        horizontalScrollChild.emplace_back(rect);
        snapDetails.push_back({position, position});
        // Kept the same length as snapDetails, because NearestIndex writes to it by the same
        // index.
        horizontalChildPositiveDist.push_back(0.0f);
    }
    OnInitialised();
    if (defaultSnapZero && !snapDetails.empty()) SnapToIndex(0);
}

void S_BaseScrolling::ChangeSelectedTab(int index) {
    cachedSelectedTab = index;
    OnTabChanged(index);
}

void S_BaseScrolling::SnapToIndex(int index) {
    if (disableScrolling || snapDetails.empty()) return;
    target = Clamp(index);
    currentToSnapDetails = snapDetails[target];
    Report(OnPreSnapCallback, target);
    ChangeSelectedTab(index);
    StopMovement();
    isSnapping = true;
}

void S_BaseScrolling::InstantGoToIndex(int index) {
    if (disableScrolling) return;
    isSnapping = false;
    target = Clamp(index);
    // Without positions the target is still stored, but nothing moves and no callback runs.
    if (snapDetails.empty()) return;
    currentToSnapDetails = snapDetails[target];
    StopMovement();
    SetContentX(currentToSnapDetails.distanceToSnapTo);
    ChangeSelectedTab(index);
    Report(OnCompleteSnap, target);
}

int S_BaseScrolling::NearestIndex() {
    const float x = ContentX();
    int nearest = target;
    // Starting from infinity lets the first item always qualify; with no items the current target
    // is returned.
    minDist = INFINITY;
    for (size_t i = 0; i < snapDetails.size(); ++i) {
        // With positions 0, -110 and -220 and the content at -60, the distances are 60, 50 and
        // 160, so item 1 is chosen.
        horizontalChildPositiveDist[i] = std::fabs(x - snapDetails[i].triggeredSnapDistance);
        // On equal distances the later item wins.
        if (horizontalChildPositiveDist[i] <= minDist) {
            minDist = horizontalChildPositiveDist[i];
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

void S_BaseScrolling::OnBeginDrag(Engine::PointerEventData& eventData) {
    if (disableTouchDrag) return;
    ScrollRectNested::OnBeginDrag(eventData);
    isSnapping = false;
    startDragXPos = cachedXPos = eventData.position.x;
}

void S_BaseScrolling::OnDrag(Engine::PointerEventData& eventData) {
    if (disableTouchDrag) return;
    ScrollRectNested::OnDrag(eventData);
    if (snapDetails.empty()) return;
    // The pointer must travel this far since the last report before the next one, which spares a
    // search and a callback on each small move.
    if (std::fabs(eventData.position.x - cachedXPos) >= differenceWithCachedX) {
        target = NearestIndex();
        Report(OnPreSnapCallback, target);
        cachedXPos = eventData.position.x;
    }
}

void S_BaseScrolling::OnEndDrag(Engine::PointerEventData& eventData) {
    if (disableTouchDrag) return;
    ScrollRectNested::OnEndDrag(eventData);
    if (disableScrolling || snapDetails.empty()) return;
    endDragXPos = eventData.position.x;
    StopMovement();
    isSnapping = true;
    // With a threshold of 60, a drag from 300 to 230 covers 70 and steps one item on from target,
    // while one from 300 to 260 goes to the nearest item. A threshold of 0 turns stepping off.
    if (dragSnapThreshold != 0.0f &&
        std::fabs(std::fabs(startDragXPos) - std::fabs(endDragXPos)) >= dragSnapThreshold)
        target = Clamp(endDragXPos < startDragXPos ? target + 1 : target - 1);
    else
        target = NearestIndex();
    currentToSnapDetails = snapDetails[target];
    Report(OnPreSnapCallback, target);
    ChangeSelectedTab(target);
}

void S_BaseScrolling::Update() {
    if (!isSnapping) return;
    const float goal = currentToSnapDetails.distanceToSnapTo;
    // With snapForce 10 and a 0.02 s frame, a fifth of the remaining distance is covered. The cap
    // at 1 stops a long frame from overshooting, and unscaled time keeps the motion independent of
    // the game's time scale.
    const float t = std::clamp(snapForce * Engine::Time::unscaledDeltaTime(), 0.0f, 1.0f);
    const float x = ContentX() + (goal - ContentX()) * t;
    SetContentX(x);
    StopMovement();
    // Each step covers a share of what is left, so the goal is only approached; this margin ends
    // the motion.
    if (std::fabs(x - goal) < SnapEndDistance) {
        // Lowered before the report, so a callback that starts another snap isn't cancelled by it.
        isSnapping = false;
        Report(OnCompleteSnap, target);
    }
}

}  // namespace Corvane::Core
