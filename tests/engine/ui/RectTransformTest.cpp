/*
 * Checks where rectangles end up in canvas space, given their anchors, offsets, pivot, scale and
 * rotation. A parameterized test covers the basic placement rules on a 1080 x 1920 canvas, and the
 * tests after it change one thing at a time: edges, screen size, canvas scaling, a parent's
 * transform or a position set directly. Expected rectangles are written as x, y, width, height,
 * with the origin at the lower left.
 */
#include <cmath>

#include "tests/engine/ui/UiFixture.h"

using namespace Engine;
using namespace UiTesting;

namespace {

// The rows below fill this struct by position, so the order of its fields must match theirs.
struct LayoutCase {
    const char* what;
    Vector2 anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
    Rect expected;  // canvas space, canvas 1080x1920
};

// Joins the shared UI fixture with the table, so a row runs as a test of its own with a fresh
// setup.
class RectLayoutTest : public UiTest, public ::testing::WithParamInterface<LayoutCase> {};

// The size is the anchor span plus sizeDelta, and the pivot lies at its share of the anchor span
// plus anchoredPosition. For the top right case, the anchors meet at (1080, 1920), the offset
// moves the pivot to (1050, 1880), and a 200 x 100 rectangle with its pivot in the top right
// corner starts at (850, 1780).
TEST_P(RectLayoutTest, AnchorsOffsetsAndPivotPlaceTheRectangle) {
    const LayoutCase& c = GetParam();
    Canvas* canvas = MakeCanvas();
    RectTransform* r = MakeRect("r", &canvas->gameObject(), c.anchorMin, c.anchorMax,
                                c.anchoredPosition, c.sizeDelta, c.pivot);
    ExpectRect(r->GetCanvasRect(), c.expected);
}

// The tests are named by index because GoogleTest allows just letters, digits and underscores
// there, which rules out the descriptions. Inserting a row therefore renumbers the tests after it.
INSTANTIATE_TEST_SUITE_P(Cases, RectLayoutTest,
                         ::testing::Values(LayoutCase{"centred",
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {200, 100},
                                                      {0.5f, 0.5f},
                                                      {440, 910, 200, 100}},
                                           LayoutCase{"bottom-left corner, pivot at its own corner",
                                                      {0, 0},
                                                      {0, 0},
                                                      {10, 20},
                                                      {200, 100},
                                                      {0, 0},
                                                      {10, 20, 200, 100}},
                                           LayoutCase{
                                               "top-right corner, pivot top right, pushed inwards",
                                               {1, 1},
                                               {1, 1},
                                               {-30, -40},
                                               {200, 100},
                                               {1, 1},
                                               {850, 1780, 200, 100}},
                                           LayoutCase{"stretched full screen",
                                                      {0, 0},
                                                      {1, 1},
                                                      {0, 0},
                                                      {0, 0},
                                                      {0.5f, 0.5f},
                                                      {0, 0, 1080, 1920}},
                                           LayoutCase{"stretched with insets of 50 on every side",
                                                      {0, 0},
                                                      {1, 1},
                                                      {0, 0},
                                                      {-100, -100},
                                                      {0.5f, 0.5f},
                                                      {50, 50, 980, 1820}},
                                           LayoutCase{"top bar: stretched across, 200 high",
                                                      {0, 1},
                                                      {1, 1},
                                                      {0, 0},
                                                      {0, 200},
                                                      {0.5f, 1},
                                                      {0, 1720, 1080, 200}},
                                           LayoutCase{"middle quarter of the height",
                                                      {0.25f, 0.25f},
                                                      {0.75f, 0.5f},
                                                      {0, 0},
                                                      {0, 0},
                                                      {0.5f, 0.5f},
                                                      {270, 480, 540, 480}}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// An offset is the distance of a corner from its anchor. Raising the lower edge by 80 leaves the
// top at 1920, so the height becomes 1840.
TEST_F(UiTest, OffsetsMoveEdgesWithoutMovingTheOthers) {
    Canvas* canvas = MakeCanvas();
    RectTransform* r = MakeRect("panel", &canvas->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    r->SetOffsetMin({0, 80});  // raise the bottom edge by 80
    ExpectRect(r->GetCanvasRect(), {0, 80, 1080, 1840});
    // The maximum corner moves to (1060, 1820). With the bottom still at 80, the height is 1740.
    r->SetOffsetMax({-20, -100});
    ExpectRect(r->GetCanvasRect(), {0, 80, 1060, 1740});
    EXPECT_EQ(r->offsetMin(), Vector2(0, 80));
    EXPECT_EQ(r->offsetMax(), Vector2(-20, -100));
}

// The badge hangs on the panel's top right corner, so it tests whether a resize passes through two
// levels. At first the panel ends at (1030, 1870), and the 60 x 60 badge starts at (970, 1810).
TEST_F(UiTest, RectanglesFollowTheCanvasSize) {
    Canvas* canvas = MakeCanvas();
    // With scaling on, the canvas would change its scale factor instead of simply growing with the
    // screen.
    canvas->SetScaleWithScreenSize(false);
    RectTransform* panel =
        MakeRect("panel", &canvas->gameObject(), {0, 0}, {1, 1}, {0, 0}, {-100, -100});
    RectTransform* badge =
        MakeRect("badge", &panel->gameObject(), {1, 1}, {1, 1}, {0, 0}, {60, 60}, {1, 1});
    ExpectRect(badge->GetCanvasRect(), {970, 1810, 60, 60});
    // The panel keeps its insets of 50 and now ends at (1390, 2510), which carries the badge to
    // (1330, 2450).
    canvas->SetScreenSizeOverride({1440, 2560});
    ExpectRect(panel->GetCanvasRect(), {50, 50, 1340, 2460});
    ExpectRect(badge->GetCanvasRect(), {1330, 2450, 60, 60});
}

// The scale factor is screen pixels per canvas unit. At half the reference resolution it is 0.5,
// so the canvas still measures 1080 x 1920 units and layouts stay unchanged.
TEST_F(UiTest, CanvasScalesWithTheScreenAgainstItsReferenceResolution) {
    Canvas* canvas = MakeCanvas();
    canvas->SetScreenSizeOverride({540, 960});  // half the reference both ways
    EXPECT_NEAR(canvas->scaleFactor(), 0.5f, 1e-5f);
    EXPECT_NEAR(canvas->size().x, 1080.0f, 1e-2f);
    EXPECT_NEAR(canvas->size().y, 1920.0f, 1e-2f);
    // Twice as wide, half as tall: matching half and half keeps the scale at 1.
    canvas->SetScreenSizeOverride({2160, 960});
    // The width ratio is 2 and the height ratio 0.5. Their geometric mean is 1, while a plain
    // average would give 1.25.
    EXPECT_NEAR(canvas->scaleFactor(), 1.0f, 1e-5f);
    // 0 matches the width alone, so the scale becomes 2 and screen point (200, 100) maps to (100,
    // 50).
    canvas->SetMatchWidthOrHeight(0.0f);
    EXPECT_NEAR(canvas->scaleFactor(), 2.0f, 1e-5f);
    EXPECT_EQ(canvas->ScreenToCanvas({200, 100}), Vector2(100, 50));
}

// The anchors span half the width, 540 units, and must stay as they are. A width of 300 is
// therefore reached with a negative sizeDelta of 300 - 540 = -240.
TEST_F(UiTest, SizeWithCurrentAnchorsKeepsTheStretch) {
    Canvas* canvas = MakeCanvas();
    RectTransform* bar =
        MakeRect("bar", &canvas->gameObject(), {0, 0}, {0.5f, 0}, {0, 0}, {0, 40}, {0, 0});
    bar->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 300);
    EXPECT_FLOAT_EQ(bar->width(), 300.0f);
    EXPECT_FLOAT_EQ(bar->sizeDelta().x, 300.0f - 540.0f);
}

// The pivot is the centre, (500, 500). Doubling the size spreads the rectangle evenly around it,
// and a quarter turn swaps width and height without moving the centre.
TEST_F(UiTest, ScaleAndRotationApplyAboutThePivot) {
    Canvas* canvas = MakeCanvas();
    RectTransform* r = MakeRect("r", &canvas->gameObject(), {0, 0}, {0, 0}, {500, 500}, {200, 100});
    r->transform().SetLocalScale({2, 2, 1});
    ExpectRect(r->GetCanvasRect(), {300, 400, 400, 200});
    // Undoes the scale, so the checks below see the rotation alone.
    r->transform().SetLocalScale({1, 1, 1});
    r->transform().SetLocalRotationZ(90);
    ExpectRect(r->GetCanvasRect(), {450, 400, 100, 200});
    EXPECT_NEAR(r->canvasRotation(), 90.0f, 1e-3f);
    // The turned rectangle is tall now: a point above the pivot is inside, one to the side not.
    EXPECT_TRUE(r->ContainsCanvasPoint({500, 590}));
    EXPECT_FALSE(r->ContainsCanvasPoint({590, 500}));
}

// At half scale the parent's top right corner lies 100 units from its centre at (540, 960), not
// 200. The child centred on that corner shrinks to 25 x 25, hence the 12.5 taken off.
TEST_F(UiTest, ChildrenFollowAParentsScale) {
    Canvas* canvas = MakeCanvas();
    RectTransform* parent =
        MakeRect("p", &canvas->gameObject(), {0, 0}, {0, 0}, {540, 960}, {400, 400});
    RectTransform* child = MakeRect("c", &parent->gameObject(), {1, 1}, {1, 1}, {0, 0}, {50, 50});
    parent->transform().SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(child->GetCanvasRect(), {540 + 100 - 12.5f, 960 + 100 - 12.5f, 25, 25});
}

// The turned parent and the stretched child make SetPosition work back through rotation, anchors
// and pivot to find the offset that places the pivot at the given canvas point.
TEST_F(UiTest, SetPositionInCanvasSpaceRoundTrips) {
    Canvas* canvas = MakeCanvas();
    RectTransform* parent =
        MakeRect("p", &canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {400, 400});
    parent->transform().SetLocalRotationZ(30);
    RectTransform* child =
        MakeRect("c", &parent->gameObject(), {0, 0}, {1, 0}, {0, 10}, {0, 20}, {0.5f, 0});
    child->SetPosition({700, 1200});
    Vector2 p = child->position();
    EXPECT_NEAR(p.x, 700.0f, 1e-2f);
    EXPECT_NEAR(p.y, 1200.0f, 1e-2f);
    // Local coordinates count from the pivot, so the point where the pivot was placed must map to
    // zero.
    Vector2 local = child->InverseTransformPoint({700, 1200});
    EXPECT_NEAR(local.x, 0.0f, 1e-2f);
    EXPECT_NEAR(local.y, 0.0f, 1e-2f);
}

// Without a parent the anchors have no area to refer to and count as the origin. The centre is
// then at (10, 10), and half of 100 x 50 is taken off to give (-40, -15).
TEST_F(UiTest, ARectangleWithoutACanvasLaysOutOnItsOwn) {
    GameObject* o = GameObject::Create("loose");
    auto* r = o->AddComponent<RectTransform>();
    r->SetSizeDelta({100, 50});
    r->SetAnchoredPosition({10, 10});
    EXPECT_EQ(r->canvas(), nullptr);
    ExpectRect(r->GetCanvasRect(), {-40, -15, 100, 50});
}

}  // namespace
