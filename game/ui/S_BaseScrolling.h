#pragma once
// The snapping carousel behind every one-item-at-a-time list of the menu: its content settles
// on one item after each drag or button press, and it reports the item it is about to settle
// on (OnPreSnapCallback) and the one it has settled on (OnCompleteSnap). Item positions are
// the content's horizontal positions that show each item, taken once at set-up.

#include <functional>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/ScrollRectNested.h"

namespace Corvane::Core {

struct SnapDistanceDetails {
    float triggeredSnapDistance = 0.0f;
    float distanceToSnapTo = 0.0f;
};

class S_BaseScrolling : public ScrollRectNested {
  public:
    static constexpr float SnapEndDistance = 0.2f;

    bool disableTouchDrag = false;
    bool disableScrolling = false;
    Engine::Ref<Engine::RectTransform> horizontalScrollRect;
    Engine::Ref<Engine::HorizontalLayoutGroup> horizontalLayoutGroup;
    float snapForce = 10.0f;
    float verticalSnapForce = 10.0f;
    float dragSnapThreshold = 60.0f;
    float differenceWithCachedX = 10.0f;

    std::vector<Engine::Ref<Engine::RectTransform>> horizontalScrollChild;
    std::vector<float> horizontalChildPositiveDist;
    std::vector<SnapDistanceDetails> snapDetails;
    SnapDistanceDetails currentToSnapDetails;
    int target = 0;
    bool isSnapping = false;
    float minDist = 0.0f;
    int cachedSelectedTab = -1;
    float startDragXPos = 0.0f, endDragXPos = 0.0f, cachedXPos = 0.0f;

    std::function<void(int)> OnPreSnapCallback;
    std::function<void(int)> OnCompleteSnap;

    void InitScrollingDetails(bool defaultSnapZero = true);
    void SnapToIndex(int index);
    void InstantGoToIndex(int index);
    void OnClickNext() { SnapToIndex(target + 1); }
    void OnClickPrev() { SnapToIndex(target - 1); }
    int GetCurrentSnapIndex() const { return target; }
    bool IsTargetMax() const {
        return !snapDetails.empty() && target == static_cast<int>(snapDetails.size()) - 1;
    }
    void SetOnPreSnapCompleted(std::function<void(int)> callback) {
        OnPreSnapCallback = std::move(callback);
    }
    void SetOnCompleteSnap(std::function<void(int)> callback) {
        OnCompleteSnap = std::move(callback);
    }
    void SetDisableTouchDrag(bool disable) { disableTouchDrag = disable; }
    void ChangeSelectedTab(int index);
    // The hook a kind may override; nothing here.
    virtual void OnTabChanged(int) {}

    bool HasPositions() const { return !snapDetails.empty(); }
    // The content's horizontal position.
    float ContentX() const;

    void OnBeginDrag(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnEndDrag(Engine::PointerEventData& eventData) override;
    void Update() override;

  protected:
    // Called once the set-up has its positions.
    virtual void OnInitialised() {}

  private:
    Engine::Coroutine IeInit(bool defaultSnapZero);
    Engine::RectTransform* Content() const;
    void SetContentX(float x);
    int Clamp(int index) const;
    int NearestIndex();
    void Report(const std::function<void(int)>& callback, int index) const;
};

}  // namespace Corvane::Core
