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
    RectTransform* title = MakeRect("title", &panel->gameObject(), {0, 1}, {1, 1}, {0, 0},
                                    {0, 80}, {0.5f, 1});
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
