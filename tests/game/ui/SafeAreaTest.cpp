/*
 * Checks how SafeArea fits a stretched panel to the screen's safe rectangle, by moving either its
 * anchors or its edge offsets. Except in the last test, which gives it no rectangle to fit, a
 * panel is built under a canvas, frames are stepped through the rig and the resulting
 * RectTransform is read back. Fitting happens while a frame runs, so settings must be in place
 * before the first Frames call. Unless a test sets another size, expected values rest on a 1080 by
 * 1920 screen where one pixel equals one canvas unit.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"
#include "game/ui/SafeArea.h"
#include "game/ui/UiPrefabs.h"
#include "tests/game/ui/UiRig.h"

using namespace Corvane::Core;
using Engine::Vector2;

namespace {

class SafeAreaTest : public UiRig::UiFrameworkTest {
  protected:
    // Builds a canvas with one child panel whose anchors span it fully, so the offsets alone inset
    // its edges. The defaults differ on all four edges, which lets a test tell a mixed-up edge
    // from a correct one.
    SafeArea* MakePanel(SafeAreaEffectedAreas area, EffectMethod method, Vector2 offMin = {10, 20},
                        Vector2 offMax = {-30, -40}) {
        Engine::GameObject* canvas = UiPrefabs::BuildCanvas("Canvas", 0);
        Engine::GameObject* panel = Engine::GameObject::Create("Panel", canvas);
        auto* rect = panel->AddComponent<Engine::RectTransform>();
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetOffsetMin(offMin);
        rect->SetOffsetMax(offMax);
        auto* safe = panel->AddComponent<SafeArea>();
        // Assigned after AddComponent but before any frame has run, so the first fit already uses
        // them.
        safe->effectingArea = area;
        safe->effectingMethod = method;
        return safe;
    }
};

TEST_F(SafeAreaTest, FitsAtTheEndOfTheFirstFrame) {
    Engine::Screen::SetSafeArea(Engine::Rect(0, 80, 1080, 1760));
    SafeArea* safe = MakePanel(SafeAreaEffectedAreas::AllSides, EffectMethod::Anchor);
    EXPECT_FALSE(safe->Initialised());
    Frames(1);
    ASSERT_TRUE(safe->Initialised());
    // The rectangle is x, y, width, height, so its top is 80 + 1760 = 1840; anchors are fractions
    // of the 1920 pixel height.
    EXPECT_NEAR(safe->Panel()->anchorMin().y, 80.0f / 1920.0f, 1e-6);
    EXPECT_NEAR(safe->Panel()->anchorMax().y, 1840.0f / 1920.0f, 1e-6);
    EXPECT_EQ(safe->LastSafeArea(), Engine::Rect(0, 80, 1080, 1760));
}

TEST_F(SafeAreaTest, EdgeOffsetsPerSetting) {
    const Engine::Rect area(40, 80, 1000, 1740);  // 40 left, 80 bottom, 40 right, 100 top
    struct Case {
        SafeAreaEffectedAreas area;
        Vector2 min, max;
    };
    // Insets add to the panel's own offsets. For AllSides the minimum is 40 + 10 = 50 and 80 + 20
    // = 100, the maximum -(40 + 30) = -70 and -(100 + 40) = -140. The other settings move one
    // vertical edge and leave the rest at 10, 20, -30, -40.
    const Case cases[] = {
        {SafeAreaEffectedAreas::AllSides, {40 + 10, 80 + 20}, {-(40 - -30.0f), -(100 - -40.0f)}},
        {SafeAreaEffectedAreas::BottomAffectTopPanel, {10, 20}, {-30, 80 + -40.0f}},
        {SafeAreaEffectedAreas::BottomAffectBtmPanel, {10, 80 + 20}, {-30, -40}},
        {SafeAreaEffectedAreas::TopAffectBtmPanel, {10, -(100 - 20.0f)}, {-30, -40}},
        {SafeAreaEffectedAreas::TopAffectTopPanel, {10, 20}, {-30, -(100 - -40.0f)}},
    };
    for (const Case& c : cases) {
        Engine::Screen::SetSafeArea(area);
        SafeArea* safe = MakePanel(c.area, EffectMethod::Offset);
        Frames(1);
        auto* rect = safe->Panel();
        EXPECT_NEAR(rect->offsetMin().x, c.min.x, 1e-3) << static_cast<int>(c.area);
        EXPECT_NEAR(rect->offsetMin().y, c.min.y, 1e-3) << static_cast<int>(c.area);
        EXPECT_NEAR(rect->offsetMax().x, c.max.x, 1e-3) << static_cast<int>(c.area);
        EXPECT_NEAR(rect->offsetMax().y, c.max.y, 1e-3) << static_cast<int>(c.area);
        // Only AllSides remembers what it applied.
        EXPECT_EQ(safe->LastSafeArea() == area, c.area == SafeAreaEffectedAreas::AllSides);
        // The panel's parent is the canvas from MakePanel, so destroying it removes the whole tree
        // before the next case builds another.
        Engine::Destroy(&safe->gameObject().parent()->transform().gameObject());
        Frames(1);
    }
}

TEST_F(SafeAreaTest, BottomStripOf80PixelsRaisesTheBottomEdgeBy80) {
    // 80 + 1840 reaches the full 1920, so only the bottom is inset.
    Engine::Screen::SetSafeArea(Engine::Rect(0, 80, 1080, 1840));
    SafeArea* safe = MakePanel(SafeAreaEffectedAreas::BottomAffectBtmPanel, EffectMethod::Offset,
                               {0, 150}, {0, 0});
    Frames(1);
    EXPECT_NEAR(safe->Panel()->offsetMin().y, 150.0f + 80.0f, 1e-3);
}

TEST_F(SafeAreaTest, PixelsBecomeCanvasUnitsOnALargerScreen) {
    Engine::Screen::SetSize(1440, 2560);  // canvas scale 4/3
    Engine::Screen::SetSafeArea(Engine::Rect(0, 80, 1440, 2480));
    SafeArea* safe = MakePanel(SafeAreaEffectedAreas::BottomAffectBtmPanel, EffectMethod::Offset,
                               {0, 0}, {0, 0});
    Frames(1);
    // 80 pixels divided by the scale of 4/3 gives 60 canvas units; multiplying the panel's lower
    // edge by the scale must lead back to 80.
    EXPECT_NEAR(safe->Panel()->offsetMin().y, 60.0f, 1e-3);
    EXPECT_NEAR(safe->Panel()->GetCanvasRect().yMin() * safe->Panel()->canvas()->scaleFactor(),
                80.0f, 1e-2);
}

TEST_F(SafeAreaTest, ConformFlagsKeepAnAxisFull) {
    Engine::Screen::SetSafeArea(Engine::Rect(40, 80, 1000, 1740));
    SafeArea* safe = MakePanel(SafeAreaEffectedAreas::AllSides, EffectMethod::Anchor);
    // With the flag left on, the 40 pixel side insets would move the x anchors to 40/1080 and
    // 1040/1080.
    safe->ConformX = false;
    Frames(1);
    EXPECT_FLOAT_EQ(safe->Panel()->anchorMin().x, 0.0f);
    EXPECT_FLOAT_EQ(safe->Panel()->anchorMax().x, 1.0f);
    EXPECT_NEAR(safe->Panel()->anchorMin().y, 80.0f / 1920.0f, 1e-6);
}

TEST_F(SafeAreaTest, FollowsAChangedSafeArea) {
    SafeArea* safe = MakePanel(SafeAreaEffectedAreas::AllSides, EffectMethod::Anchor);
    Frames(1);
    // No safe area has been set yet, so this is the full screen left by the rig's reset. The later
    // inset gives 96 / 1920 = 0.05.
    EXPECT_FLOAT_EQ(safe->Panel()->anchorMin().y, 0.0f);
    Engine::Screen::SetSafeArea(Engine::Rect(0, 96, 1080, 1824));
    Frames(1);
    EXPECT_NEAR(safe->Panel()->anchorMin().y, 0.05f, 1e-6);
}

TEST_F(SafeAreaTest, WithoutARectangleItReportsAndRemovesItself) {
    Engine::GameObject* o = Engine::GameObject::Create("Bare");
    o->AddComponent<SafeArea>();
    // Taken before the frames run, because the raw pointer can't be used once the object has been
    // destroyed.
    Engine::Ref<Engine::GameObject> ref(o);
    Frames(2);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Cannot apply safe area - no RectTransform found on Bare"));
}

}  // namespace
