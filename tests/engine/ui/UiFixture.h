/*
 * Gives UI tests a fresh Runtime each, with the static Screen state reset before and after the
 * test body. Builders create objects under a canvas and return the component a test works with.
 * The free function at the end compares rectangles within a tolerance.
 */
#pragma once
// A runtime on a virtual clock with a portrait screen, and builders for the small UI trees
// the tests lay out and touch.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Tween.h"

namespace UiTesting {

using namespace Engine;

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override { Screen::Reset(); }
    void TearDown() override { Screen::Reset(); }

    Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        GameObject* o = GameObject::Create(name);
        o->AddComponent<RectTransform>();
        auto* c = o->AddComponent<Canvas>();
        c->SetSortingOrder(sortingOrder);
        return c;
    }

    // Position and size are relative to the anchors. With anchors {0, 0} to {1, 1}, a sizeDelta of
    // {-200, -200} means 200 less than the parent each way, while equal anchors make sizeDelta the
    // size itself.
    static RectTransform* MakeRect(const std::string& name, GameObject* parent, Vector2 anchorMin,
                                   Vector2 anchorMax, Vector2 anchoredPosition, Vector2 sizeDelta,
                                   Vector2 pivot = {0.5f, 0.5f}) {
        GameObject* o = GameObject::Create(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchors(anchorMin, anchorMax);
        rt->SetAnchoredPosition(anchoredPosition);
        rt->SetSizeDelta(sizeDelta);
        rt->SetPivot(pivot);
        return rt;
    }

    // A picture of fixed size centred at a canvas point of a full-screen parent.
    static Image* MakeImageAt(const std::string& name, GameObject* parent, Vector2 center,
                              Vector2 size) {
        RectTransform* rt = MakeRect(name, parent, {0, 0}, {0, 0}, center, size);
        return rt->gameObject().AddComponent<Image>();
    }

    EventSystem& events() { return EventSystem::Current(); }

    // A member, so it exists before SetUp runs and is destroyed after TearDown.
    Runtime rt;
};

// EXPECT rather than ASSERT, so one failure reports each side that is off.
inline void ExpectRect(const Rect& actual, const Rect& expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.width, expected.width, eps);
    EXPECT_NEAR(actual.height, expected.height, eps);
}

}  // namespace UiTesting
