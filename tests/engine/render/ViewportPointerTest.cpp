/*
 * Checks how window pixels become logical points and how those relate to world positions, and how
 * raw pointer calls become an ordered event list. Viewport maps a y-down window onto a 1080 x 1920
 * portrait area with its origin at the bottom left; Camera maps an area of that size to world
 * units. PointerInput tracks pointers by id and queues events until TakeEvents hands them over and
 * empties the queue.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/PointerInput.h"
#include "engine/render/Viewport.h"

namespace Engine {
namespace {

TEST(Viewport, FitsThePortraitScreenWithBars) {
    // A wide window: bars left and right.
    Viewport wide({1920.0f, 1080.0f});
    // The smaller ratio wins, 1080 / 1920 = 0.5625 against 1920 / 1080, so the whole portrait area
    // fits and is 1080 * 0.5625 = 607.5 wide.
    EXPECT_FLOAT_EQ(wide.scale(), 1080.0f / 1920.0f);
    EXPECT_FLOAT_EQ(wide.placement().width, 607.5f);
    EXPECT_FLOAT_EQ(wide.placement().x, (1920.0f - 607.5f) / 2);
    EXPECT_FLOAT_EQ(wide.placement().y, 0.0f);
    // A tall thin window: bars top and bottom.
    Viewport tall({540.0f, 1200.0f});
    EXPECT_FLOAT_EQ(tall.scale(), 0.5f);
    EXPECT_FLOAT_EQ(tall.placement().y, (1200.0f - 960.0f) / 2);
}

TEST(Viewport, WindowPixelsBecomeLogicalPointsWithYUp) {
    Viewport v({540.0f, 960.0f});
    EXPECT_EQ(v.WindowToLogical({0.0f, 0.0f}), Vector2(0.0f, 1920.0f));
    EXPECT_EQ(v.WindowToLogical({540.0f, 960.0f}), Vector2(1080.0f, 0.0f));
    EXPECT_EQ(v.WindowToLogical({270.0f, 480.0f}), Vector2(540.0f, 960.0f));
    // Fractions of the window: y 0.75 is pixel 720, or 1440 points from the top, so 1920 - 1440 =
    // 480.
    EXPECT_EQ(v.NormalizedWindowToLogical({0.25f, 0.75f}), Vector2(270.0f, 480.0f));
    Viewport wide({1920.0f, 1080.0f});
    EXPECT_FALSE(wide.Contains({10.0f, 500.0f}));
    EXPECT_TRUE(wide.Contains({960.0f, 500.0f}));
    // The left bar of 656.25 pixels is taken off first: (960 - 656.25) / 0.5625 = 540.
    EXPECT_NEAR(wide.WindowToLogical({960.0f, 540.0f}).x, 540.0f, 1e-3f);
}

TEST(Viewport, DegenerateWindowFallsBackToIdentity) {
    Viewport v({0.0f, 0.0f});
    EXPECT_FLOAT_EQ(v.scale(), 1.0f);
    EXPECT_EQ(v.WindowToLogical({10.0f, 20.0f}), Vector2(10.0f, 1900.0f));
}

TEST(Camera, WorldAndScreenRoundTrip) {
    Camera cam(10.0f, {1080.0f, 1920.0f});
    // Size 10 is half the visible height, so 1920 pixels span 20 units.
    EXPECT_FLOAT_EQ(cam.pixelsPerUnit(), 96.0f);
    Vector3 s = cam.WorldToScreenPoint({0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(s.x, 540.0f);
    EXPECT_FLOAT_EQ(s.y, 960.0f);
    EXPECT_FLOAT_EQ(s.z, 10.0f);
    cam.position = {1.0f, -2.0f, -10.0f};
    Vector3 w = cam.ScreenToWorldPoint(cam.WorldToScreenPoint({3.0f, 4.0f, 0.0f}));
    EXPECT_NEAR(w.x, 3.0f, 1e-4f);
    EXPECT_NEAR(w.y, 4.0f, 1e-4f);
    // With the camera at y -2, world y 8 is the top edge: 960 + (8 + 2) * 96 = 1920.
    EXPECT_FLOAT_EQ(cam.WorldToScreenPoint({1.0f, 8.0f, 0.0f}).y, 1920.0f);
}

using P = PointerPhase;

TEST(PointerInput, PressAndReleaseInPlaceIsAClick) {
    PointerInput in;
    in.Down(0, {100, 100});
    in.Drag(0, {104, 103});
    in.Up(0, {104, 103});
    auto ev = in.TakeEvents();
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].phase, P::Down);
    EXPECT_EQ(ev[1].phase, P::Drag);
    EXPECT_EQ(ev[1].delta, Vector2(4, 3));
    EXPECT_EQ(ev[2].phase, P::Up);
    EXPECT_EQ(ev[3].phase, P::Click);
    EXPECT_EQ(ev[3].position, Vector2(104, 103));
    EXPECT_FALSE(in.hasEvents());
}

TEST(PointerInput, ADragPastTheSlopIsNoClickEvenIfItComesBack) {
    PointerInput in;
    in.Down(0, {100, 100});
    // Going past the slop once rules out the click for this press, although the release is back at
    // the start.
    in.Drag(0, {100, 100 + PointerInput::ClickSlop + 1});
    in.Drag(0, {100, 101});
    in.Up(0, {100, 100});
    auto ev = in.TakeEvents();
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev.back().phase, P::Up);
}

TEST(PointerInput, RepeatedAndOrphanEventsAreIgnored) {
    PointerInput in;
    in.Drag(3, {1, 1});
    in.Up(3, {1, 1});
    in.Down(1, {5, 5});
    // The second Down must not move the pointer to (6, 6), or the Drag below would count as
    // movement.
    in.Down(1, {6, 6});
    in.Drag(1, {5, 5});  // no movement
    auto ev = in.TakeEvents();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].pointerId, 1);
    EXPECT_EQ(in.PositionOf(1), Vector2(5, 5));
}

TEST(PointerInput, LosingFocusLiftsEveryPointerWithoutClicks) {
    PointerInput in;
    in.Down(0, {1, 1});
    in.Down(1, {2, 2});
    // Drops the two Down events so that the next list holds just what ReleaseAll queued.
    in.TakeEvents();
    in.ReleaseAll();
    auto ev = in.TakeEvents();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].phase, P::Up);
    EXPECT_EQ(ev[1].phase, P::Up);
    EXPECT_EQ(in.downCount(), 0);
}

TEST(PointerInput, TouchesTakeTheSmallestFreeId) {
    PointerInput in;
    EXPECT_EQ(in.FreeTouchId(), 0);
    in.Down(0, {});
    in.Down(1, {});
    in.Down(2, {});
    in.Up(1, {});
    EXPECT_EQ(in.FreeTouchId(), 1);
}

}  // namespace
}  // namespace Engine
