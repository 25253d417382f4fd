/*
 * Drives the UI event system with simulated taps, presses and moves, and checks which object
 * receives them. A touch is first resolved to a graphic by draw order, masks, holes and canvas
 * groups, then handed up the parents to a handler. Buttons count clicks through a caller's int,
 * while Recorder components append to one shared log, so the order of events across objects can be
 * compared. The later tests cover drags, several pointers at once, and handlers that change the
 * event system or destroy their own object during a click.
 */
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/HoleMask.h"
#include "engine/ui/RectMask.h"
#include "tests/engine/ui/UiFixture.h"

using namespace Engine;
using namespace UiTesting;

namespace {

// Writes every pointer event it gets, with the pointer id.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
  public:
    // Keeps the caller's pointer without owning it, so the log has to outlive the events. Several
    // recorders may share one log.
    explicit Recorder(std::vector<std::string>* log) : _log(log) {}
    void OnPointerDown(PointerEventData& e) override { Write("down", e); }
    void OnPointerUp(PointerEventData& e) override { Write("up", e); }
    void OnPointerClick(PointerEventData& e) override { Write("click", e); }
    void OnBeginDrag(PointerEventData& e) override { Write("begin", e); }
    void OnDrag(PointerEventData& e) override { Write("drag", e); }
    void OnEndDrag(PointerEventData& e) override { Write("end", e); }

  private:
    // An entry reads object:event#pointer, for example "panel:down#3".
    void Write(const char* what, const PointerEventData& e) {
        _log->push_back(gameObject().name() + ":" + what + "#" + std::to_string(e.pointerId));
    }
    std::vector<std::string>* _log;
};

// Supplies a fresh canvas, an empty log and a button factory for each test.
class EventSystemTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
        root = &canvas->gameObject();
    }
    // Parents the button to whatever root is at the time of the call, so a test can redirect later
    // buttons by assigning root. The listener keeps the clicks pointer, so the counter must live
    // as long as the button can be clicked.
    Button* MakeButton(const std::string& name, Vector2 center, Vector2 size, int* clicks) {
        Image* img = MakeImageAt(name, root, center, size);
        auto* b = img->gameObject().AddComponent<Button>();
        b->onClick().Add([clicks] { ++*clicks; });
        return b;
    }
    Canvas* canvas = nullptr;
    GameObject* root = nullptr;
    std::vector<std::string> log;
};

// Both buttons share a centre: "under" spans x 340 to 740 and "over" 490 to 590, so a tap at 700
// can reach just the larger one.
TEST_F(EventSystemTest, TheTopmostGraphicTakesTheTouch) {
    int under = 0, over = 0;
    MakeButton("under", {540, 960}, {400, 400}, &under);
    MakeButton("over", {540, 960}, {100, 100}, &over);  // later sibling: drawn on top
    events().Tap({540, 960});
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    events().Tap({700, 960});  // outside the small one
    EXPECT_EQ(under, 1);
    events().Tap({10, 10});  // nothing there
    EXPECT_EQ(over + under, 2);
    // RaycastAll also lists the covered graphic, although the tap at this point went to the top
    // one alone.
    EXPECT_EQ(events().RaycastAll({540, 960}).size(), 2u);
}

TEST_F(EventSystemTest, AHigherSortingOrderCanvasWins) {
    int low = 0, high = 0;
    MakeButton("low", {540, 960}, {100, 100}, &low);
    Canvas* overlay = MakeCanvas("Overlay", 10);
    // Redirects MakeButton to the overlay canvas.
    root = &overlay->gameObject();
    MakeButton("high", {540, 960}, {400, 400}, &high);
    events().Tap({540, 960});
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0);
    // Changing the order at run time must affect the next touch: the overlay drops below the first
    // canvas and "low" gets the tap.
    overlay->SetSortingOrder(-1);
    events().Tap({540, 960});
    EXPECT_EQ(low, 1);
}

// The blocker is a later sibling covering the whole canvas, so without a hole it would take the
// touches meant for the target. The hole follows the target's rectangle, x 200 to 400 and y 250 to
// 350.
TEST_F(EventSystemTest, ATouchInsideTheHoleReachesTheControlBeneath) {
    int pressed = 0;
    Button* target = MakeButton("target", {300, 300}, {200, 100}, &pressed);
    Image* blocker = MakeImageAt("blocker", root, {540, 960}, {1080, 1920});
    blocker->SetColor({0, 0, 0, 0.9f});
    auto* hole = blocker->gameObject().AddComponent<HoleMask>();
    hole->SetHole(target->GetComponent<RectTransform>());

    events().Tap({300, 300});  // inside the hole
    EXPECT_EQ(pressed, 1);
    events().Tap({300, 380});  // above the hole: the blocker swallows it
    EXPECT_EQ(pressed, 1);
    // The blocker must be the hit object itself; a touch that hit nothing would also leave the
    // count unchanged.
    EXPECT_EQ(events().RaycastTop({300, 380}), &blocker->gameObject());

    hole->ClearHole();  // no hole: everything is blocked
    events().Tap({300, 300});
    EXPECT_EQ(pressed, 1);
    // A fixed rectangle replaces the target: x and y from 250 to 350, which contains the tap at
    // (300, 300).
    hole->SetHoleRect({250, 250, 100, 100});
    events().Tap({300, 300});
    EXPECT_EQ(pressed, 2);
    hole->SetEnabled(false);  // a disabled mask blocks like a plain picture
    events().Tap({300, 300});
    EXPECT_EQ(pressed, 2);
}

// The two canvases use different scales, so the target's rectangle has to be converted to screen
// pixels before it is compared with the touch. It spans 75 to 125 units on its own canvas, which
// is 150 to 250 pixels at scale 2.
TEST_F(EventSystemTest, AHoleOnAnotherCanvasIsMatchedThroughScreenPixels) {
    int pressed = 0;
    canvas->SetScaleWithScreenSize(false);
    canvas->SetConstantScaleFactor(2.0f);  // the control's canvas units are 2 screen pixels
    Button* target = MakeButton("target", {100, 100}, {50, 50}, &pressed);
    Canvas* overlay = MakeCanvas("Overlay", 5);
    overlay->SetScaleWithScreenSize(false);
    Image* blocker = MakeImageAt("blocker", &overlay->gameObject(), {540, 960}, {1080, 1920});
    blocker->gameObject().AddComponent<HoleMask>()->SetHole(target->GetComponent<RectTransform>());
    events().Tap({200, 200});  // screen pixels: the control's centre
    EXPECT_EQ(pressed, 1);
    // 100 lies within 75 to 125 but not within 150 to 250, so this tap tells converted values from
    // raw ones.
    events().Tap({100, 100});  // inside the hole only if the scales were ignored
    EXPECT_EQ(pressed, 1);
}

// The viewport covers x 440 to 640. The item is placed from the viewport's lower left corner, so
// its centre is at 540 and it spans 240 to 840, which puts the tap at 780 on the item but beyond
// the mask.
TEST_F(EventSystemTest, AMaskClipsTouchesOutsideItsRectangle) {
    int clicks = 0;
    RectTransform* viewport = MakeRect("viewport", root, {0, 0}, {0, 0}, {540, 960}, {200, 200});
    viewport->gameObject().AddComponent<RectMask>();
    root = &viewport->gameObject();
    // A wide item sticking out of the viewport on both sides.
    Image* item = MakeImageAt("item", root, {100, 100}, {600, 50});
    item->gameObject().AddComponent<Button>()->onClick().Add([&] { ++clicks; });
    events().Tap({540, 960});
    EXPECT_EQ(clicks, 1);
    events().Tap({780, 960});  // on the item but outside the mask
    EXPECT_EQ(clicks, 1);
}

// Switches off one condition at a time and restores it before the next, so each zero count has a
// single cause. The final tap proves that the restored state works again.
TEST_F(EventSystemTest, CanvasGroupsAndRaycastTargetDecideWhatTakesTouches) {
    int clicks = 0;
    Button* b = MakeButton("b", {540, 960}, {200, 200}, &clicks);
    auto* group = root->AddComponent<CanvasGroup>();
    // The button drops out of hit testing entirely, unlike with SetInteractable(false) below,
    // where it is still hit and keeps blocking what lies behind it.
    group->SetBlocksRaycasts(false);
    events().Tap({540, 960});
    EXPECT_EQ(clicks, 0);
    group->SetBlocksRaycasts(true);
    group->SetInteractable(false);  // hit, but the button does not respond
    events().Tap({540, 960});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(events().RaycastTop({540, 960}), &b->gameObject());
    group->SetInteractable(true);
    // With the picture no longer a raycast target, the button has no graphic that a touch could
    // hit.
    b->GetComponent<Image>()->SetRaycastTarget(false);
    events().Tap({540, 960});
    EXPECT_EQ(clicks, 0);
    b->GetComponent<Image>()->SetRaycastTarget(true);
    b->gameObject().SetActive(false);
    events().Tap({540, 960});
    EXPECT_EQ(clicks, 0);
    b->gameObject().SetActive(true);
    events().Tap({540, 960});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ButtonsIgnoreTheSecondaryButtonAndWhenNotInteractable) {
    int clicks = 0;
    Button* b = MakeButton("b", {540, 960}, {200, 200}, &clicks);
    // The arguments after the position are the pointer id and the mouse button.
    events().Tap({540, 960}, 0, PointerButton::Right);
    EXPECT_EQ(clicks, 0);
    b->SetInteractable(false);
    events().Tap({540, 960});
    EXPECT_EQ(clicks, 0);
    b->SetInteractable(true);
    events().Tap({540, 960});
    EXPECT_EQ(clicks, 1);
}

// Press and release land on different buttons, so neither may count a click.
TEST_F(EventSystemTest, AClickNeedsTheUpOnThePressedObject) {
    int a = 0, b = 0;
    MakeButton("a", {200, 200}, {100, 100}, &a);
    MakeButton("b", {800, 200}, {100, 100}, &b);
    events().PointerDown(0, {200, 200});
    events().PointerUp(0, {800, 200});
    EXPECT_EQ(a + b, 0);
}

// The label stretches over the panel and is drawn above it, so it is what the touch hits. Having
// no handlers, it passes the events up to the panel, and the pointer id 3 must survive the trip.
TEST_F(EventSystemTest, EventsBubbleToTheFirstParentThatHandlesThem) {
    Image* panel = MakeImageAt("panel", root, {540, 960}, {400, 400});
    panel->gameObject().AddComponent<Recorder>(&log);
    RectTransform* label = MakeRect("label", &panel->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    label->gameObject().AddComponent<Image>();  // a child picture without handlers
    events().Tap({540, 960}, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"panel:down#3", "panel:up#3", "panel:click#3"}));
}

// The moves are measured from the press at 540: 545 is 5 px away and sends nothing, while 560 is
// 20 px away and starts the drag.
TEST_F(EventSystemTest, DragStartsPastTheThresholdAndCancelsTheClick) {
    Image* list = MakeImageAt("list", root, {540, 960}, {800, 800});
    list->gameObject().AddComponent<Recorder>(&log);
    events().PointerDown(0, {540, 960});
    events().PointerMove(0, {545, 960});  // under the 10 px threshold
    EXPECT_EQ(log, (std::vector<std::string>{"list:down#0"}));
    // The move that crosses the threshold sends both begin and drag, so two moves past it give one
    // begin and two drags.
    events().PointerMove(0, {560, 960});
    events().PointerMove(0, {600, 960});
    events().PointerUp(0, {600, 960});
    // The list takes both the press and the drag, so its click still counts.
    EXPECT_EQ(log,
              (std::vector<std::string>{"list:down#0", "list:begin#0", "list:drag#0", "list:drag#0",
                                        "list:up#0", "list:click#0", "list:end#0"}));
}

// The press belongs to the button and the drag to the list. Because these are different objects,
// starting the drag gives up the click, even though the finger returns to its starting point
// before the release.
TEST_F(EventSystemTest, DraggingAListCancelsTheButtonUnderTheFinger) {
    Image* list = MakeImageAt("list", root, {540, 960}, {800, 800});
    list->gameObject().AddComponent<Recorder>(&log);
    int clicks = 0;
    RectTransform* item =
        MakeRect("item", &list->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    item->gameObject().AddComponent<Image>();
    item->gameObject().AddComponent<Button>()->onClick().Add([&] { ++clicks; });
    events().PointerDown(0, {540, 960});
    events().PointerMove(0, {600, 960});
    events().PointerUp(0, {540, 960});
    EXPECT_EQ(clicks, 0);
    // The list logs no down or up, since the button handled the press and it did not bubble
    // further.
    EXPECT_EQ(log, (std::vector<std::string>{"list:begin#0", "list:drag#0", "list:end#0"}));
}

// The two presses overlap, and pointer 1 ends first. Its release must neither end the press of
// pointer 0 nor click the left object.
TEST_F(EventSystemTest, PointersAreTrackedApart) {
    Image* left = MakeImageAt("left", root, {200, 960}, {300, 300});
    left->gameObject().AddComponent<Recorder>(&log);
    Image* right = MakeImageAt("right", root, {880, 960}, {300, 300});
    right->gameObject().AddComponent<Recorder>(&log);
    events().PointerDown(0, {200, 960});
    events().PointerDown(1, {880, 960});
    events().PointerUp(1, {880, 960});
    events().PointerUp(0, {200, 960});
    EXPECT_EQ(log, (std::vector<std::string>{"left:down#0", "right:down#1", "right:up#1",
                                             "right:click#1", "left:up#0", "left:click#0"}));
    EXPECT_FALSE(events().IsPointerDown(0));
}

TEST_F(EventSystemTest, CancelAndDisableEndPressesWithoutClicks) {
    int clicks = 0;
    MakeButton("b", {540, 960}, {200, 200}, &clicks);
    events().PointerDown(0, {540, 960});
    // Forgets the press, so the release that follows has nothing to click.
    events().CancelAll();
    events().PointerUp(0, {540, 960});
    EXPECT_EQ(clicks, 0);
    // While disabled, a complete tap is ignored; enabling again must not replay it.
    events().SetEnabled(false);
    events().Tap({540, 960});
    EXPECT_EQ(clicks, 0);
    events().SetEnabled(true);
    events().Tap({540, 960});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, AHandlerThatDestroysItsObjectIsSafe) {
    int clicks = 0;
    Button* b = MakeButton("b", {540, 960}, {200, 200}, &clicks);
    // Runs after the counting listener from MakeButton, in the middle of click delivery, so the
    // event system has to cope with its target being destroyed while it still handles the release.
    b->onClick().Add([b] { Destroy(&b->gameObject()); });
    events().Tap({540, 960});
    // Lets a frame pass after the destruction; the next tap must find no button, and b is not used
    // again.
    rt.RunFrame();
    EXPECT_EQ(clicks, 1);
    events().Tap({540, 960});
    EXPECT_EQ(clicks, 1);
}

// Turned by 90 degrees, the 400 x 40 button covers x 520 to 560 and y 760 to 1160. The first tap
// would miss the unturned shape and the second would hit it, so both fail if the rotation is
// ignored.
TEST_F(EventSystemTest, ATurnedControlIsHitWhereItIsDrawn) {
    int clicks = 0;
    Button* b = MakeButton("b", {540, 960}, {400, 40}, &clicks);
    b->transform().SetLocalRotationZ(90);
    events().Tap({540, 1100});
    EXPECT_EQ(clicks, 1);
    events().Tap({700, 960});
    EXPECT_EQ(clicks, 1);
}

}  // namespace

namespace {

// Covers handlers that call back into the event system while a release is being processed. Both
// buttons add to the same counter, so the expected totals 1, 2 and 3 follow the order of the
// clicks.
TEST_F(EventSystemTest, AClickHandlerMaySwitchInputOffAndOnAgain) {
    int clicks = 0;
    Button* b = MakeButton("b", {540, 960}, {200, 200}, &clicks);
    b->onClick().Add([this] {
        events().SetEnabled(false);  // a loading overlay taking over
        events().SetEnabled(true);
    });
    Button* other = MakeButton("other", {100, 100}, {100, 100}, &clicks);
    // Starts a new press with the id that is just being released. Cleaning up the old press after
    // this handler must not wipe the new one, or the final PointerUp would yield no click.
    other->onClick().Add([this] { events().PointerDown(0, {540, 960}); });
    events().Tap({540, 960});
    EXPECT_EQ(clicks, 1);
    events().Tap({100, 100});  // its handler presses pointer 0 again while 0 is ending
    EXPECT_EQ(clicks, 2);
    events().PointerUp(0, {540, 960});
    EXPECT_EQ(clicks, 3) << "the press made inside the handler still ends in a click";
}

}  // namespace
