/*
 * Builds small trees of UI objects and checks the draw commands that UiDrawer makes of them. Most
 * tests record the commands with a null renderer and inspect them in drawing order; the last one
 * draws the tree offscreen and looks at pixels. Objects are placed by their centres with MakeRect,
 * under a canvas that has to exist first. The drawer is given only the renderer and finds the
 * canvases itself.
 */
#include "engine/render/UiDrawer.h"

#include <gtest/gtest.h>

#include "SdlTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HoleMask.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"

namespace Engine {
namespace {

class UiDrawerTest : public ::testing::Test {
  protected:
    // Screen is reached through static calls, so its state would carry over from one test to the
    // next. It is reset on both sides, to start from the defaults and to leave them behind.
    void SetUp() override { Screen::Reset(); }
    void TearDown() override { Screen::Reset(); }

    Canvas* MakeCanvas(int order = 0) {
        GameObject* o = GameObject::Create("Canvas");
        o->AddComponent<RectTransform>();
        auto* c = o->AddComponent<Canvas>();
        c->SetSortingOrder(order);
        return c;
    }
    static RectTransform* MakeRect(GameObject* parent, Vector2 center, Vector2 size) {
        GameObject* o = GameObject::Create("r", parent);
        auto* rt = o->AddComponent<RectTransform>();
        // Both anchors sit at the parent's bottom left corner, so the centre is measured from
        // there and the size is absolute. A child at (100, 100) in a 200 x 200 parent is therefore
        // in its middle.
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetAnchoredPosition(center);
        rt->SetSizeDelta(size);
        return rt;
    }
    std::vector<DrawCommand> Frame() {
        renderer.BeginFrame();
        UiDrawer::DrawAll(renderer);
        renderer.EndFrame();
        // Read after EndFrame, when the renderer has put the commands in order. The vector is
        // returned by value, so it remains valid when another frame is drawn.
        return renderer.lastFrame();
    }

    Runtime rt;
    NullRenderer renderer;
};

TEST_F(UiDrawerTest, ImagesTextsAndPlainRectanglesBecomeCanvasCommands) {
    Canvas* canvas = MakeCanvas(3);
    auto* panel =
        MakeRect(&canvas->gameObject(), {540, 960}, {600, 400})->gameObject().AddComponent<Image>();
    // This image has no sprite and so becomes a plain rectangle. Its lower left corner is (540 -
    // 300, 960 - 200) = (240, 760).
    panel->SetColor({0.2f, 0.2f, 0.5f, 1});
    auto* icon =
        MakeRect(&panel->gameObject(), {100, 100}, {80, 80})->gameObject().AddComponent<Image>();
    icon->SetSprite("ghost.svg");
    // The drawer reads this material parameter as the switch for the muted look, which arrives as
    // desaturate on the sprite command.
    icon->SetMaterialInt(UiDrawer::ToggleParameter, 1);
    auto* label =
        MakeRect(&canvas->gameObject(), {540, 300}, {500, 100})->gameObject().AddComponent<Text>();
    label->SetText("<b>Play</b>");
    label->SetFont("Display");
    label->SetFontSize(50);
    label->SetAlignment(TextAlignment::BottomRight);
    label->SetEnableVertexGradient(true);
    label->SetColorGradient(
        VertexGradient(Color::red(), Color::red(), Color::blue(), Color::blue()));

    // A parent comes before its child and siblings keep their order of creation, hence panel,
    // icon, label. The canvas's sorting order 3 arrives as the sorting layer of the command.
    auto f = Frame();
    ASSERT_EQ(f.size(), 3u);
    const auto& rect = std::get<RectDraw>(f[0]);
    EXPECT_EQ(rect.rect, Rect(240, 760, 600, 400));
    EXPECT_EQ(rect.corners[0], Color(0.2f, 0.2f, 0.5f, 1));
    EXPECT_EQ(rect.sort.sortingLayer, 3);
    const auto& sprite = std::get<SpriteDraw>(f[1]);
    EXPECT_EQ(sprite.sprite, "ghost.svg");
    EXPECT_EQ(sprite.space, DrawSpace::Canvas);
    EXPECT_EQ(sprite.size, Vector2(80, 80));
    EXPECT_TRUE(sprite.desaturate);
    const auto& text = std::get<TextDraw>(f[2]);
    EXPECT_EQ(text.text, "<b>Play</b>");
    EXPECT_EQ(text.font, "Display");
    EXPECT_FLOAT_EQ(text.fontSize, 50);
    EXPECT_EQ(text.alignH, TextAlignH::Right);
    EXPECT_EQ(text.alignV, TextAlignV::Bottom);
    EXPECT_TRUE(text.gradient);
    EXPECT_EQ(text.corners[2], Color::blue());
}

TEST_F(UiDrawerTest, FillsCutThePicture) {
    Canvas* canvas = MakeCanvas();
    auto* bar =
        MakeRect(&canvas->gameObject(), {540, 960}, {400, 40})->gameObject().AddComponent<Image>();
    bar->SetSprite("square.svg");
    bar->SetType(ImageType::Filled);
    bar->SetFillMethod(FillMethod::Horizontal);
    bar->SetFillAmount(0.25f);
    auto* timer =
        MakeRect(&canvas->gameObject(), {100, 100}, {100, 100})->gameObject().AddComponent<Image>();
    timer->SetSprite("square.svg");
    timer->SetType(ImageType::Filled);
    timer->SetFillMethod(FillMethod::Radial360);
    timer->SetFillAmount(0.5f);
    auto* empty =
        MakeRect(&canvas->gameObject(), {100, 100}, {100, 100})->gameObject().AddComponent<Image>();
    empty->SetType(ImageType::Filled);
    // An image filled to nothing produces no command at all, which is why only two are expected
    // for three images.
    empty->SetFillAmount(0.0f);

    auto f = Frame();
    ASSERT_EQ(f.size(), 2u);
    const auto& s = std::get<SpriteDraw>(f[0]);
    EXPECT_EQ(s.uv, Rect(0, 0, 0.25f, 1));
    EXPECT_EQ(s.size, Vector2(100, 40));
    // Still placed by the whole bar's pivot (its centre).
    EXPECT_EQ(s.position, Vector2(540, 960));
    // The shown quarter is 100 wide and begins at 340, the left end of the full bar. The position
    // stays at 540, which is 200 to the right of that, or two widths of the cut sprite. A pivot
    // above 1 is therefore right here.
    EXPECT_FLOAT_EQ(s.pivot.x, 2.0f);
    const auto& r = std::get<SpriteDraw>(f[1]);
    EXPECT_EQ(r.fillPolygon, timer->FillPolygon());
    EXPECT_GE(r.fillPolygon.size(), 3u);
}

TEST_F(UiDrawerTest, MasksClipAndHolesSplitTheBlocker) {
    Canvas* canvas = MakeCanvas();
    // The view covers x 440 to 640 and y 860 to 1060. It has no image and adds no command; it
    // serves as the clip for its child and as the hole in the dimmer.
    auto* view = MakeRect(&canvas->gameObject(), {540, 960}, {200, 200});
    view->gameObject().AddComponent<RectMask>();
    auto* inside =
        MakeRect(&view->gameObject(), {100, 100}, {400, 50})->gameObject().AddComponent<Image>();
    inside->SetColor(Color::green());
    auto* dim = MakeRect(&canvas->gameObject(), {540, 960}, {1080, 1920})
                    ->gameObject()
                    .AddComponent<Image>();
    dim->SetColor(Color(0, 0, 0, 0.6f));
    dim->gameObject().AddComponent<HoleMask>()->SetHole(view);

    auto f = Frame();
    // One command for the clipped child and four for the dimmer.
    ASSERT_EQ(f.size(), 5u);
    const auto& clipped = std::get<RectDraw>(f[0]);
    ASSERT_TRUE(clipped.clip.enabled);
    // The child is 400 wide, twice the view, so the mask matters. Intersecting with the screen
    // first allows for a clip that reaches beyond it, here and for the bands.
    EXPECT_EQ(clipped.clip.rect.Intersect(Rect(0, 0, 1080, 1920)), Rect(440, 860, 200, 200));
    // Four bands around the hole, none covering it.
    float area = 0.0f;
    for (size_t i = 1; i < 5; ++i) {
        const auto& band = std::get<RectDraw>(f[i]);
        ASSERT_TRUE(band.clip.enabled);
        Rect onScreen = band.clip.rect.Intersect(Rect(0, 0, 1080, 1920));
        EXPECT_EQ(onScreen.Intersect(Rect(440, 860, 200, 200)).width *
                      onScreen.Intersect(Rect(440, 860, 200, 200)).height,
                  0.0f);
        area += onScreen.width * onScreen.height;
    }
    // The bands must add up to the screen without the hole, 2073600 - 40000. Together with the
    // check that none touches the hole, this shows up bands that overlap or leave a gap.
    EXPECT_FLOAT_EQ(area, 1080.0f * 1920.0f - 200.0f * 200.0f);
}

TEST_F(UiDrawerTest, DrawnOffscreenTheHoleShowsWhatIsBeneath) {
    // This local renderer hides the fixture's null renderer, so the same drawer code now makes
    // real pixels.
    auto renderer = Testing::MakeOffscreen();
    ASSERT_TRUE(renderer);
    Canvas* canvas = MakeCanvas();
    auto* under = MakeRect(&canvas->gameObject(), {540, 960}, {1080, 1920})
                      ->gameObject()
                      .AddComponent<Image>();
    under->SetColor(Color::white());
    auto* hole = MakeRect(&canvas->gameObject(), {300, 300}, {200, 200});
    auto* dim = MakeRect(&canvas->gameObject(), {540, 960}, {1080, 1920})
                    ->gameObject()
                    .AddComponent<Image>();
    // Fully opaque, so outside the hole nothing of the white image may remain. The hole spans 200
    // to 400 both ways: (300, 300) lies in it and (100, 100) does not.
    dim->SetColor(Color::black());
    dim->gameObject().AddComponent<HoleMask>()->SetHole(hole);
    // Created after the dimmer and therefore drawn on top of it. It spans x 700 to 900, so the
    // samples at 750 and 850 fall on either side of its centre; unfilled, the red left half must
    // leave the black beneath in view.
    auto* timer = MakeRect(&canvas->gameObject(), {800, 1500}, {200, 200})
                      ->gameObject()
                      .AddComponent<Image>();
    timer->SetSprite("square.svg");
    timer->SetType(ImageType::Filled);
    timer->SetFillMethod(FillMethod::Radial360);
    timer->SetFillOrigin(2);  // from the top, clockwise: the right half shows at 0.5
    timer->SetFillAmount(0.5f);

    renderer->BeginFrame();
    UiDrawer::DrawAll(*renderer);
    renderer->EndFrame();
    auto f = renderer->ReadFrame();
    ASSERT_TRUE(f);
    EXPECT_EQ(Testing::PixelAt(*f, 300, 300)[0], 255);   // through the hole
    EXPECT_EQ(Testing::PixelAt(*f, 100, 100)[0], 0);     // dimmed
    EXPECT_EQ(Testing::PixelAt(*f, 850, 1500)[2], 255);  // right half of the picture (blue)
    EXPECT_EQ(Testing::PixelAt(*f, 750, 1500)[0], 0);    // left half not filled: black behind
    EXPECT_EQ(Testing::PixelAt(*f, 750, 1500)[2], 0);
}

}  // namespace
}  // namespace Engine
