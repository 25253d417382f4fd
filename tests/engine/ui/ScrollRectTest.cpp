/*
 * Tests scrolling by dragging a row of five items through a 400 x 400 masked viewport, and the
 * layout groups that size such content. Pointer moves go through the event system to the
 * ScrollRect, which shifts the content's anchored position; frames run in between so that springs
 * and inertia can act. Canvas updates are forced wherever a result depends on a layout that has
 * just changed. The last test builds a column on its own, without the scroll fixture.
 */
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UiFixture.h"

using namespace Engine;
using namespace UiTesting;

namespace {

// A list that remembers the drags it handled, as a snapping carousel would.
class RecordingScroll : public ScrollRect {
  public:
    // Notes the x position, then passes the event on; without the base call the content would not
    // follow the finger.
    void OnBeginDrag(PointerEventData& e) override {
        starts.push_back(e.position.x);
        ScrollRect::OnBeginDrag(e);
    }
    void OnEndDrag(PointerEventData& e) override {
        ends.push_back(e.position.x);
        ScrollRect::OnEndDrag(e);
    }
    std::vector<float> starts, ends;
};

class ScrollRectTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        Canvas* canvas = MakeCanvas();
        // A 400 x 400 viewport in the middle of the screen: x 340..740, y 760..1160.
        RectTransform* view =
            MakeRect("view", &canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
        view->gameObject().AddComponent<Image>();
        view->gameObject().AddComponent<RectMask>();
        scroll = view->gameObject().AddComponent<RecordingScroll>();
        // Anchor and pivot both sit at the middle of the left edge, so an anchored x of 0 shows
        // the start of the row and scrolling right makes it negative. The width of 0 is filled in
        // by the layout group.
        content = MakeRect("content", &view->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0}, {0, 300},
                           {0, 0.5f});
        row = content->gameObject().AddComponent<HorizontalLayoutGroup>();
        row->SetSpacing(20);
        row->SetFitContent(true);
        for (int i = 0; i < 5; ++i) {
            RectTransform* item = MakeRect("item" + std::to_string(i), &content->gameObject(),
                                           {0, 0}, {0, 0}, {0, 0}, {300, 300});
            item->gameObject().AddComponent<Image>();
        }
        // Runs the layout now, so the content has its full width before the scroll view gets to
        // use it.
        Canvas::ForceUpdateCanvases();
        scroll->SetContent(content);
        scroll->SetVertical(false);
        // Clamping without inertia makes drags end at exact positions; the tests for springs and
        // flicks override these settings.
        scroll->SetMovementType(ScrollMovementType::Clamped);
        scroll->SetInertia(false);
    }
    // Moves in equal steps with a frame after each one, so the scroll view sees a movement over
    // time. The last step lands exactly on the end point, and the release comes there.
    void Drag(Vector2 from, Vector2 to, int steps = 5) {
        events().PointerDown(0, from);
        for (int i = 1; i <= steps; ++i) {
            events().PointerMove(0, from + (to - from) * (static_cast<float>(i) / steps));
            rt.RunFrame(1.0 / 60.0);
        }
        events().PointerUp(0, to);
    }

    RecordingScroll* scroll = nullptr;
    RectTransform* content = nullptr;
    HorizontalLayoutGroup* row = nullptr;
};

// Items are 300 wide with gaps of 20, so the width is 1580 and the left edges are 320 apart,
// starting at the viewport's 340. The row is centred on y 960, which puts its lower edge at 810.
TEST_F(ScrollRectTest, TheRowLaysItsItemsOutLeftToRight) {
    EXPECT_FLOAT_EQ(content->width(), 5 * 300 + 4 * 20);
    auto items = row->LaidOutChildren();
    ASSERT_EQ(items.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        Rect r = items[static_cast<size_t>(i)]->GetCanvasRect();
        EXPECT_NEAR(r.x, 340.0f + i * 320.0f, 1e-3f) << i;
        EXPECT_NEAR(r.y, 810.0f, 1e-3f) << i;  // top-aligned in a 300-high row
    }
    // The list was taken before hiding, so index 2 still means the third item. It moves from x 980
    // to 660 once the layout has run again.
    items[1]->gameObject().SetActive(false);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(items[2]->GetCanvasRect().x, 340.0f + 320.0f, 1e-3f) << "hidden items leave no gap";
}

// The content covers the full 200 px of the drag, so the distance used up by the drag threshold is
// not lost. The 60 px of vertical movement are ignored.
TEST_F(ScrollRectTest, DraggingMovesTheContentAlongTheEnabledAxis) {
    Vector2 before = content->anchoredPosition();
    Drag({600, 960}, {400, 900});
    EXPECT_NEAR(content->anchoredPosition().x, before.x - 200.0f, 1e-3f);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, before.y) << "vertical scrolling is off";
    EXPECT_EQ(scroll->starts.size(), 1u);
    EXPECT_EQ(scroll->ends, (std::vector<float>{400.0f}));
    EXPECT_FALSE(scroll->isDragging());
}

// Four drags of 350 px ask for 1400, but the content can travel just 1580 - 400 = 1180. The way
// back overshoots likewise and must stop at 0.
TEST_F(ScrollRectTest, ClampedContentStopsAtItsEdges) {
    Drag({700, 960}, {350, 960});
    Drag({700, 960}, {350, 960});
    Drag({700, 960}, {350, 960});
    Drag({700, 960}, {350, 960});
    EXPECT_NEAR(content->anchoredPosition().x, -(1580.0f - 400.0f), 1e-3f);
    EXPECT_NEAR(scroll->normalizedPosition().x, 1.0f, 1e-4f);
    Drag({350, 960}, {700, 960});
    Drag({350, 960}, {700, 960});
    Drag({350, 960}, {700, 960});
    Drag({350, 960}, {700, 960});
    EXPECT_NEAR(content->anchoredPosition().x, 0.0f, 1e-3f);
}

// Pulls the row 200 px to the right from its start, where there is nothing more to show.
TEST_F(ScrollRectTest, ElasticContentStretchesPastAnEdgeAndSpringsBack) {
    scroll->SetMovementType(ScrollMovementType::Elastic);
    Drag({400, 960}, {600, 960});
    float stretched = content->anchoredPosition().x;
    EXPECT_GT(stretched, 0.0f);
    EXPECT_LT(stretched, 200.0f) << "the content lags behind the finger past the edge";
    // One simulated second has to be enough for the spring to return the content to within half a
    // pixel.
    rt.Simulate(1.0);
    EXPECT_NEAR(content->anchoredPosition().x, 0.0f, 0.5f);
}

TEST_F(ScrollRectTest, InertiaCarriesAFlickOnAndDiesAway) {
    scroll->SetInertia(true);
    // Without limits no edge can stop the content, so the slowdown comes from the inertia alone.
    scroll->SetMovementType(ScrollMovementType::Unrestricted);
    Drag({700, 960}, {500, 960}, 4);
    float released = content->anchoredPosition().x;
    EXPECT_LT(scroll->velocity().x, 0.0f);
    rt.Simulate(0.5);
    float later = content->anchoredPosition().x;
    EXPECT_LT(later, released);
    rt.Simulate(5.0);
    // The velocity must become exactly zero, not just small, or the content would go on creeping
    // in the check below.
    EXPECT_EQ(scroll->velocity(), Vector2::zero());
    float still = content->anchoredPosition().x;
    rt.Simulate(0.5);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, still);
}

// Halfway along the 1180 px of travel is -590. Setting the position from code notifies the
// listeners too, and does so once.
TEST_F(ScrollRectTest, NormalizedPositionPlacesTheContent) {
    std::vector<Vector2> changes;
    scroll->onValueChanged().Add([&](Vector2 p) { changes.push_back(p); });
    scroll->SetNormalizedPosition({0.5f, 0.0f});
    EXPECT_NEAR(content->anchoredPosition().x, -590.0f, 1e-3f);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_NEAR(changes[0].x, 0.5f, 1e-4f);
}

TEST_F(ScrollRectTest, ATapOnAnItemStillClicksItButADragDoesNot) {
    int clicks = 0;
    // Takes the first item's owning object through the parent's child list, as a Button has to be
    // added to a GameObject.
    GameObject* item = row->LaidOutChildren()[0]->gameObject().parent()->children()[0].get();
    item->AddComponent<Button>()->onClick().Add([&] { ++clicks; });
    events().Tap({400, 960});
    EXPECT_EQ(clicks, 1);
    // These 20 px pass the drag threshold while the finger stays on the item, so the missing click
    // is due to the drag and not to leaving the button.
    Drag({400, 960}, {380, 960});
    EXPECT_EQ(clicks, 1);
}

// The height is the padding of 20 at both ends, the children 50 and 70, and the gap of 5, 165 in
// total. The pivot is at the top, so the column grows downwards from y 1000, and both children are
// centred on x 500 despite their different widths.
TEST_F(UiTest, AColumnStacksTopToBottomAndCentresWhenAsked) {
    Canvas* canvas = MakeCanvas();
    RectTransform* column =
        MakeRect("column", &canvas->gameObject(), {0, 0}, {0, 0}, {500, 1000}, {400, 0}, {0.5f, 1});
    auto* group = column->gameObject().AddComponent<VerticalLayoutGroup>();
    group->SetPadding({10, 10, 20, 20});
    group->SetSpacing(5);
    group->SetChildAlignment(TextAlignment::Top);
    group->SetFitContent(true);
    RectTransform* a = MakeRect("a", &column->gameObject(), {0, 0}, {0, 0}, {0, 0}, {100, 50});
    RectTransform* b = MakeRect("b", &column->gameObject(), {0, 0}, {0, 0}, {0, 0}, {200, 70});
    // The fitted height and the child positions are not read until this layout pass has run.
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(column->height(), 20 + 50 + 5 + 70 + 20);
    ExpectRect(a->GetCanvasRect(), {450, 1000 - 20 - 50, 100, 50});
    ExpectRect(b->GetCanvasRect(), {400, 1000 - 20 - 50 - 5 - 70, 200, 70});
}

}  // namespace
