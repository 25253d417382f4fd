// The snapping carousel: drags and swipes settle on one item, the ends hold, requests are
// clamped, snapping stops close to the item, and a drag across a nested list's direction
// belongs to the list around it.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/UiBuild.h"
#include "game/ui/S_BaseScrolling.h"
#include "game/ui/UiPrefabs.h"
#include "tests/game/ui/UiRig.h"

namespace {

using Corvane::Core::S_BaseScrolling;
using Engine::GameObject;

constexpr float ItemWidth = 100.0f;
constexpr float Spacing = 20.0f;
constexpr int Items = 5;

// The content moves left to bring a later item into view, hence the minus sign: one item takes 100
// plus 20, so item 2 sits at -240.
float Position(int item) {
    return -item * (ItemWidth + Spacing);
}

class CarouselTest : public UiRig::UiFrameworkTest {
  protected:
    void SetUp() override {
        UiFrameworkTest::SetUp();
        canvas = Corvane::Core::UiPrefabs::BuildCanvas("Canvas", 0);
        // The view is exactly one item wide, so a settled carousel shows a single item.
        GameObject* view = Engine::UiBuild::Centred("View", canvas, {ItemWidth, 200.0f});
        carousel = view->AddComponent<S_BaseScrolling>();
        GameObject* content = GameObject::Create("Content", view);
        auto* rect = Engine::UiBuild::Rect(content);
        // Five items of 100 and the four gaps of 20 between them make 580.
        rect->SetSizeDelta({Items * ItemWidth + (Items - 1) * Spacing, 200.0f});
        auto* layout = content->AddComponent<Engine::HorizontalLayoutGroup>();
        layout->SetSpacing(Spacing);
        for (int i = 0; i < Items; ++i)
            Engine::UiBuild::Centred("Item" + std::to_string(i), content, {ItemWidth, 200.0f});
        carousel->SetContent(rect);
        carousel->SetVertical(false);
        // Without inertia or limits the content stays where a drag leaves it, even beyond the
        // ends, so what moves it afterwards is the snapping under test.
        carousel->SetInertia(false);
        carousel->SetMovementType(Engine::ScrollMovementType::Unrestricted);
        carousel->horizontalScrollRect = rect;
        carousel->horizontalLayoutGroup = layout;
        carousel->SetOnPreSnapCompleted([this](int i) { preSnaps.push_back(i); });
        carousel->SetOnCompleteSnap([this](int i) { completed.push_back(i); });
        // Items, layout and callbacks are in place before this call, which goes through the items
        // to list their snap positions; two frames then pass before a test looks.
        carousel->InitScrollingDetails(false);
        Frames(2);
    }
    void SetX(float x) {
        Engine::Vector2 p = carousel->horizontalScrollRect->anchoredPosition();
        carousel->horizontalScrollRect->SetAnchoredPosition({x, p.y});
    }
    // A drag from one finger position to another that leaves the content at contentX; the
    // nearest-item checks during the drag are left out (differenceWithCachedX).
    void Drag(float fromX, float toX, float contentX) {
        Engine::PointerEventData e;
        e.position = {fromX, 500.0f};
        // The movement is purely horizontal, so the carousel keeps the drag itself, and the sign
        // follows the finger.
        e.delta = {toX < fromX ? -5.0f : 5.0f, 0.0f};
        carousel->OnBeginDrag(e);
        e.position = {toX, 500.0f};
        carousel->OnDrag(e);
        // Set after OnDrag and before the release, so the choice of item starts from a known
        // position whatever the drag did to the content.
        SetX(contentX);
        carousel->OnEndDrag(e);
    }
    int Settle() {
        // Waits up to 10 s for the snap to end and returns the newest completed item, or -1 if
        // none has completed since the list was last cleared.
        TimeUntil([&] { return !carousel->isSnapping; }, 10.0);
        return completed.empty() ? -1 : completed.back();
    }

    GameObject* canvas = nullptr;
    S_BaseScrolling* carousel = nullptr;
    std::vector<int> preSnaps, completed;
};

TEST_F(CarouselTest, SetUpListsEveryItemsPosition) {
    ASSERT_EQ(carousel->snapDetails.size(), static_cast<size_t>(Items));
    for (int i = 0; i < Items; ++i)
        EXPECT_FLOAT_EQ(carousel->snapDetails[i].distanceToSnapTo, Position(i)) << i;
}

TEST_F(CarouselTest, DragsSettleOnOneItem) {
    // A short drag goes by position: 30 pixels of travel leaving the content at -230 is 10 from
    // item 2 and settles there, while -150 is 30 from item 1 and 90 from item 2, so item 1 keeps
    // it. The long swipes at the ends have no further item to go to and stay.
    struct Case {
        const char* what;
        int startItem;
        float fingerFrom, fingerTo, contentX;
        int expected;
    } cases[] = {
        // 70 pixels of travel move by one item even though item 2 is nearer.
        {"swipe left moves one on", 0, 500, 430, Position(2) - 5, 1},
        {"swipe right moves one back", 2, 300, 380, Position(0) + 5, 1},
        {"short drag settles on the nearest", 1, 500, 470, Position(2) + 10, 2},
        {"short drag back to where it was", 1, 500, 480, Position(1) - 30, 1},
        {"swipe past the last stays on it", 4, 500, 300, Position(4) - 80, 4},
        {"swipe before the first stays on it", 0, 300, 500, 60, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        carousel->InstantGoToIndex(c.startItem);
        carousel->differenceWithCachedX = 1e6f;
        // Cleared after the jump to the start item, so a completion reported by the jump cannot
        // pass for the result of the drag.
        completed.clear();
        Drag(c.fingerFrom, c.fingerTo, c.contentX);
        // The target and the pre-snap callback are right as soon as the finger lifts; the complete
        // callback has to wait for the movement to end.
        EXPECT_EQ(carousel->GetCurrentSnapIndex(), c.expected);
        EXPECT_EQ(preSnaps.back(), c.expected);
        EXPECT_EQ(Settle(), c.expected);
        const float x = carousel->ContentX();
        // Close to the item, not exactly on it: the lerp stops within 0.2.
        EXPECT_LT(std::fabs(x - Position(c.expected)), S_BaseScrolling::SnapEndDistance);
    }
}

TEST_F(CarouselTest, RequestsAreClampedAndWorkWithTouchDragOff) {
    carousel->SetDisableTouchDrag(true);
    struct Case {
        int request;
        int expected;
    } cases[] = {{10, 4}, {-3, 0}, {2, 2}};
    for (const auto& c : cases) {
        carousel->SnapToIndex(c.request);
        EXPECT_EQ(Settle(), c.expected) << c.request;
        // The cached tab keeps the number as requested, 10 or -3, while the snap target is the
        // clamped one.
        EXPECT_EQ(carousel->cachedSelectedTab, c.request);
    }
    // The last request left the carousel on item 2, so next leads to 3.
    carousel->OnClickNext();
    EXPECT_EQ(Settle(), 3);
    carousel->OnClickPrev();
    // Pressed again before the first snap has finished: each press counts from the target, not
    // from where the content is, so 3 goes to 2 and then 1.
    carousel->OnClickPrev();
    EXPECT_EQ(Settle(), 1);
    carousel->InstantGoToIndex(4);
    // An instant jump puts the content exactly on the item, with no lerp to stop short of it.
    EXPECT_FLOAT_EQ(carousel->ContentX(), Position(4));
    EXPECT_TRUE(carousel->IsTargetMax());
    // A drag does nothing while touch drag is off.
    const size_t before = preSnaps.size();
    // 200 pixels of travel would be a clear swipe, so an unchanged callback count shows that the
    // drag was ignored.
    Drag(500, 300, Position(2));
    EXPECT_EQ(preSnaps.size(), before);
    EXPECT_EQ(carousel->GetCurrentSnapIndex(), 4);
}

TEST_F(CarouselTest, BeforeItsSetUpOnlyTheTargetIsRecorded) {
    GameObject* other = Engine::UiBuild::Centred("Other", canvas, {100.0f, 100.0f});
    auto* fresh = other->AddComponent<S_BaseScrolling>();
    int completes = 0;
    fresh->SetOnCompleteSnap([&](int) { ++completes; });
    // No item list exists yet to clamp against or scroll to, so the index is kept as given and no
    // completion is reported.
    fresh->InstantGoToIndex(3);
    EXPECT_EQ(fresh->GetCurrentSnapIndex(), 3);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(fresh->IsTargetMax());
}

TEST_F(CarouselTest, ADragAcrossANestedListGoesToTheListAroundIt) {
    // A vertical list holding the horizontal carousel.
    auto* outer = canvas->AddComponent<Engine::ScrollRect>();
    outer->SetHorizontal(false);
    outer->SetContent(Engine::UiBuild::Rect(&carousel->gameObject()));
    // The carousel passes drags on through this link, which the test sets by hand.
    carousel->parentScrollRect = outer;
    struct Case {
        const char* what;
        Engine::Vector2 delta;
        bool toParent;
    } cases[] = {{"vertical swipe", {1.0f, -8.0f}, true},
                 {"horizontal swipe", {-8.0f, 1.0f}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::PointerEventData e;
        e.position = {500.0f, 500.0f};
        e.pressPosition = e.position;
        carousel->OnInitializePotentialDrag(e);
        e.delta = c.delta;
        // The larger part of the first movement decides: (1, -8) is mostly vertical and goes to
        // the outer list, (-8, 1) stays here. The choice made at the start holds for the rest of
        // the drag.
        carousel->OnBeginDrag(e);
        EXPECT_EQ(carousel->routeToParent, c.toParent);
        EXPECT_EQ(outer->isDragging(), c.toParent);
        EXPECT_EQ(carousel->isDragging(), !c.toParent);
        e.position += c.delta;
        carousel->OnDrag(e);
        carousel->OnEndDrag(e);
        // The route must be cleared at the end, or the next drag would start out belonging to the
        // outer list.
        EXPECT_FALSE(carousel->routeToParent);
        EXPECT_FALSE(outer->isDragging());
    }
}

}  // namespace
