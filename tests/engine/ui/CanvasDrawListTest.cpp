/*
 * Lays out small canvases and compares draw lists, clip rectangles, holes and fill shapes with
 * numbers worked out by hand. BuildDrawList returns one item per visible graphic below a canvas,
 * parents before children, with alpha and clipping inherited from the objects above;
 * Canvas::AllCanvases gives the active root canvases in drawing order. Rectangles are x, y, width,
 * height, measured from the bottom left.
 */
#include <cmath>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HoleMask.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using namespace Engine;
using namespace UiTesting;

namespace {

TEST_F(UiTest, DrawListFollowsHierarchyOrderAndSkipsHiddenGraphics) {
    Canvas* canvas = MakeCanvas();
    GameObject* root = &canvas->gameObject();
    Image* back = MakeImageAt("back", root, {540, 960}, {1080, 1920});
    back->SetSprite("Sprites/Background.svg");
    Image* panel = MakeImageAt("panel", root, {540, 960}, {600, 400});
    // Stretched along the panel's top edge: the panel spans x 240 to 840 and y 760 to 1160, so
    // with its pivot at the top and a height of 80 the title starts at y 1080.
    RectTransform* title =
        MakeRect("title", &panel->gameObject(), {0, 1}, {1, 1}, {0, 0}, {0, 80}, {0.5f, 1});
    auto* text = title->gameObject().AddComponent<Text>();
    text->SetText("<b>Hello</b>");
    Image* hidden = MakeImageAt("hidden", root, {0, 0}, {10, 10});
    hidden->gameObject().SetActive(false);
    Image* off = MakeImageAt("off", root, {0, 0}, {10, 10});
    off->SetEnabled(false);

    auto items = canvas->BuildDrawList();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].graphic, back);
    EXPECT_EQ(items[1].graphic, panel);
    EXPECT_EQ(items[2].graphic, text);
    ExpectRect(items[2].rect, {240, 1080, 600, 80});
    EXPECT_FALSE(items[2].clipped);
    EXPECT_FALSE(items[2].hasHole);
}

TEST_F(UiTest, DrawItemsCarryGroupAlphaClipAndHole) {
    Canvas* canvas = MakeCanvas();
    GameObject* root = &canvas->gameObject();
    // Centred on (540, 960), so it covers (440, 860) to (640, 1060). It has no graphic and adds no
    // item, but its mask and group act on the child.
    RectTransform* view = MakeRect("view", root, {0, 0}, {0, 0}, {540, 960}, {200, 200});
    view->gameObject().AddComponent<RectMask>();
    view->gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Image* item = MakeImageAt("item", &view->gameObject(), {100, 100}, {400, 50});
    item->SetColor({1, 0, 0, 0.8f});
    Image* dim = MakeImageAt("dim", root, {540, 960}, {1080, 1920});
    dim->gameObject().AddComponent<HoleMask>()->SetHole(view);

    auto items = canvas->BuildDrawList();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].clipped);
    ExpectRect(items[0].clipRect, {440, 860, 200, 200});
    // Own alpha times group alpha: 0.8 * 0.5.
    EXPECT_NEAR(items[0].color.a, 0.4f, 1e-6f);
    EXPECT_TRUE(items[1].hasHole);
    ExpectRect(items[1].holeRect, {440, 860, 200, 200});
}

TEST_F(UiTest, CanvasesDrawInSortingOrder) {
    Canvas* top = MakeCanvas("top", 5);
    Canvas* bottom = MakeCanvas("bottom", -1);
    Canvas* middle = MakeCanvas("middle", 0);
    auto all = Canvas::AllCanvases();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], bottom);
    EXPECT_EQ(all[1], middle);
    EXPECT_EQ(all[2], top);
    middle->gameObject().SetActive(false);
    EXPECT_EQ(Canvas::AllCanvases().size(), 2u);
}

TEST_F(UiTest, FilledImagesExposeTheirVisiblePart) {
    Canvas* canvas = MakeCanvas();
    Image* bar = MakeImageAt("bar", &canvas->gameObject(), {540, 960}, {400, 40});
    bar->SetType(ImageType::Filled);
    bar->SetFillMethod(FillMethod::Horizontal);
    bar->SetFillAmount(0.25f);
    ExpectRect(bar->FillUvRect(), {0, 0, 0.25f, 1});
    // Origin 1 fills from the far end, so the visible quarter starts at 1 - 0.25 = 0.75; the
    // vertical method below keeps the same origin.
    bar->SetFillOrigin(1);
    ExpectRect(bar->FillUvRect(), {0.75f, 0, 0.25f, 1});
    bar->SetFillMethod(FillMethod::Vertical);
    ExpectRect(bar->FillUvRect(), {0, 0.75f, 1, 0.25f});
    bar->SetFillAmount(3.0f);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
    bar->SetMaterialInt("_Toggle", 1);
    EXPECT_EQ(bar->GetMaterialInt("_Toggle"), 1);
    EXPECT_EQ(bar->GetMaterialInt("_Other"), 0);
}

}  // namespace

namespace {

// Adds up the triangles that share fan[0], taking half the cross product of two sides. The
// absolute value makes clockwise and counter-clockwise fans count alike. Fewer than three points
// give 0; i + 1 < size() avoids the wrap-around that size() - 1 would have on an empty vector.
float FanArea(const std::vector<Vector2>& fan) {
    float area = 0.0f;
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        Vector2 a = fan[i] - fan[0], b = fan[i + 1] - fan[0];
        area += std::fabs(a.x * b.y - a.y * b.x) * 0.5f;
    }
    return area;
}

// Coordinates are shares of the rectangle, 0 to 1. What origin selects depends on the method: the
// middle of an edge for Radial360 and Radial180, a corner for Radial90.
struct RadialCase {
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float area;     // share of the rectangle shown
    Vector2 first;  // where the sweep starts on the edge
};

TEST_F(UiTest, RadialFillsSweepFromTheirOrigin) {
    // Radial360 with 0.0625 turns 22.5 degrees, and the triangle from the centre has the area 0.5
    // * 0.5 * 0.5 * tan(22.5) = 0.0517767. Radial180 with 0.25 turns 45 degrees about the middle
    // of the bottom edge and reaches (0, 0.5), so the area is 0.5 * 0.5 * 0.5 = 0.125.
    const RadialCase cases[] = {
        {FillMethod::Radial360, 0, true, 0.25f, 0.25f, {0.5f, 0}},
        {FillMethod::Radial360, 0, true, 0.5f, 0.5f, {0.5f, 0}},
        {FillMethod::Radial360, 0, true, 0.875f, 0.875f, {0.5f, 0}},
        {FillMethod::Radial360, 2, false, 0.125f, 0.125f, {0.5f, 1}},
        // Inside an octant the sweep is even in angle, so the area is not the amount.
        {FillMethod::Radial360, 1, true, 0.0625f, 0.0517767f, {1, 0.5f}},
        {FillMethod::Radial90, 0, true, 0.5f, 0.5f, {0, 1}},
        {FillMethod::Radial90, 0, false, 0.5f, 0.5f, {1, 0}},
        {FillMethod::Radial90, 2, true, 0.5f, 0.5f, {1, 0}},
        {FillMethod::Radial180, 0, true, 0.5f, 0.5f, {0, 0}},
        {FillMethod::Radial180, 0, true, 0.25f, 0.125f, {0, 0}},
        {FillMethod::Radial180, 1, false, 0.5f, 0.5f, {0, 0}},
    };
    Canvas* canvas = MakeCanvas();
    Image* img = MakeImageAt("meter", &canvas->gameObject(), {540, 960}, {100, 100});
    img->SetType(ImageType::Filled);
    for (const RadialCase& c : cases) {
        img->SetFillMethod(c.method);
        img->SetFillOrigin(c.origin);
        img->SetFillClockwise(c.clockwise);
        img->SetFillAmount(c.amount);
        auto fan = img->FillPolygon();
        ASSERT_GE(fan.size(), 3u);
        EXPECT_NEAR(FanArea(fan), c.area, 1e-4f)
            << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount;
        // fan[0] is the pivot, so the sweep's starting point on the edge is fan[1]; the size check
        // above guards this access.
        EXPECT_NEAR(fan[1].x, c.first.x, 1e-4f);
        EXPECT_NEAR(fan[1].y, c.first.y, 1e-4f);
    }
    img->SetFillAmount(0.0f);
    EXPECT_TRUE(img->FillPolygon().empty());
    img->SetFillAmount(1.0f);
    // A full fill gives a plain four-point rectangle; a fan about the Radial180 pivot would need a
    // fifth point on the bottom edge.
    EXPECT_EQ(img->FillPolygon().size(), 4u);
}

}  // namespace

namespace {

TEST_F(UiTest, NestedMasksClipToTheirCommonPartAndGroupsCanStopTheChain) {
    Canvas* canvas = MakeCanvas();
    RectTransform* outer =
        MakeRect("outer", &canvas->gameObject(), {0, 0}, {0, 0}, {300, 300}, {200, 200});
    outer->gameObject().AddComponent<RectMask>();
    outer->gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    // Placed from outer's lower left corner at (200, 200), so inner covers 300 to 500 on both axes
    // against outer's 200 to 400; the common part is 300 to 400.
    RectTransform* inner =
        MakeRect("inner", &outer->gameObject(), {0, 0}, {0, 0}, {200, 200}, {200, 200});
    inner->gameObject().AddComponent<RectMask>();
    auto* own = inner->gameObject().AddComponent<CanvasGroup>();
    own->SetAlpha(0.8f);
    // Cuts off the outer 0.5, so the alpha is 0.8 and not 0.4. The outer clip still applies.
    own->SetIgnoreParentGroups(true);
    Image* img = MakeImageAt("img", &inner->gameObject(), {100, 100}, {50, 50});

    auto items = canvas->BuildDrawList();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].clipped);
    ExpectRect(items[0].clipRect, {300, 300, 100, 100});
    EXPECT_NEAR(items[0].color.a, 0.8f, 1e-6f) << "the inner group ignores the outer alpha";
    EXPECT_NEAR(CanvasGroup::AlphaFor(img->gameObject()), 0.8f, 1e-6f);
    Rect clip;
    ASSERT_TRUE(RectMask::ClipRectFor(img->gameObject(), clip));
    ExpectRect(clip, {300, 300, 100, 100});
}

TEST_F(UiTest, DestroyedCanvasesLeaveTheDrawOrder) {
    Canvas* a = MakeCanvas("a");
    MakeCanvas("b");
    Destroy(&a->gameObject());
    // The order is read after a frame has run, so that the destruction has taken effect; a must
    // not be used from here on.
    rt.RunFrame();
    auto all = Canvas::AllCanvases();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->gameObject().name(), "b");
}

TEST_F(UiTest, ANestedCanvasDrawsAsPartOfItsRoot) {
    Canvas* root = MakeCanvas("root");
    RectTransform* holder = MakeRect("holder", &root->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // Not listed as a canvas of its own; pic shows up in the root's list instead.
    holder->gameObject().AddComponent<Canvas>();
    MakeImageAt("pic", &holder->gameObject(), {10, 10}, {10, 10});
    EXPECT_EQ(Canvas::AllCanvases().size(), 1u);
    EXPECT_EQ(root->BuildDrawList().size(), 1u);
}

}  // namespace
