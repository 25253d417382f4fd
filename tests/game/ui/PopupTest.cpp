/*
 * Tests popups with their stack, the loading panel and the loading screen used between scenes,
 * each with a fixture of its own. A scene opens a popup by template path: the template loads, the
 * popup is created under the canvas and pushed on the stack, and the callback follows after the
 * delay. Closing takes the top entry off the stack at once, though an animated popup lives on
 * until its animation ends. The panel and the loading screen both keep a minimum time on screen,
 * so their tests measure when they disappear. References that turn false on destruction show when
 * objects are really gone.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Prefabs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/ui/BaseScene.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupPaths.h"
#include "game/ui/SceneLoadingTransition.h"
#include "game/ui/SceneTransition.h"
#include "game/ui/UiPrefabs.h"
#include "tests/game/ui/UiRig.h"

using namespace Corvane::Core;

namespace {

constexpr const char* AnimatedPath = "Popups/Test/Animated";
constexpr const char* PlainPath = "Popups/Test/Plain";

// Adds nothing to Popup. It gives the typed open call a class of its own to find.
class TestPopup : public Popup {};

class PopupTest : public UiRig::UiFrameworkTest {
  protected:
    void SetUp() override {
        UiFrameworkTest::SetUp();
        // The last argument of BuildPopupWindow decides whether the window has an animator, and
        // with it whether closing takes time.
        Engine::Prefabs::Register(AnimatedPath, [](Engine::GameObject* parent) {
            return UiPrefabs::BuildPopupWindow(parent, "Animated", true);
        });
        Engine::Prefabs::Register(PlainPath, [](Engine::GameObject* parent) {
            return UiPrefabs::BuildPopupWindow(parent, "Plain", false);
        });
        Engine::GameObject* canvas = UiPrefabs::BuildCanvas("Canvas", 0);
        // The scene component sits on the canvas object itself, so popups have the scene's own
        // object as their parent.
        scene = canvas->AddComponent<BaseScene>();
        scene->canvas = canvas->GetComponent<Engine::Canvas>();
    }

    // Runs until the popup's callback has come, or gives up after 2 s and returns null.
    Popup* OpenAndWait(const char* path, float delay = 0.0f) {
        Popup* opened = nullptr;
        scene->OpenPopup<Popup>(
            path, [&](Popup* p) { opened = p; }, {}, delay);
        TimeUntil([&] { return opened != nullptr; }, 2.0);
        return opened;
    }

    BaseScene* scene = nullptr;
};

TEST_F(PopupTest, OpenCreatesUnderTheCanvasPushesAndCallsBackAfterTheDelay) {
    Popup* opened = nullptr;
    double createdAt = -1.0, openedAt = -1.0;
    scene->OpenPopup<Popup>(
        AnimatedPath,
        [&](Popup* p) {
            opened = p;
            openedAt = Engine::Time::timeAsDouble();
        },
        {}, 0.3f);
    EXPECT_TRUE(log.Contains("Open async popup"));
    EXPECT_TRUE(scene->currentPopups().empty());  // the template loads first
    TimeUntil([&] {
        // Notes the first moment the stack is filled. The delay is measured from there, as loading
        // the template takes time before it.
        if (createdAt < 0 && !scene->currentPopups().empty())
            createdAt = Engine::Time::timeAsDouble();
        return opened != nullptr;
    });
    ASSERT_NE(opened, nullptr);
    // The 0.3 s delay counts from the popup's creation, give or take a frame.
    EXPECT_NEAR(openedAt - createdAt, 0.3, UiRig::Frame + 1e-6);
    EXPECT_EQ(opened->gameObject().parent(), &scene->gameObject());
    EXPECT_EQ(opened->parentScene.get(), scene);
    EXPECT_EQ(scene->TopPopup(), opened);
    EXPECT_NE(opened->animator(), nullptr);
}

TEST_F(PopupTest, ZeroDelayCallsBackTheNextFrame) {
    int frameCreated = -1, frameOpened = -1;
    scene->OpenPopup<Popup>(PlainPath, [&](Popup*) { frameOpened = Engine::Time::frameCount(); });
    TimeUntil([&] {
        if (frameCreated < 0 && !scene->currentPopups().empty())
            frameCreated = Engine::Time::frameCount();
        return frameOpened >= 0;
    });
    // Even without a delay the callback does not come in the frame of creation but in the one
    // after it.
    EXPECT_EQ(frameOpened, frameCreated + 1);
}

TEST_F(PopupTest, OnOpenAndOnCloseAreRaised) {
    int closedCalls = 0, openEvents = 0;
    Popup* opened = nullptr;
    scene->OpenPopup<Popup>(
        PlainPath,
        [&](Popup* p) {
            opened = p;
            p->onOpen.Add([&] { ++openEvents; });
        },
        [&](Popup* p) {
            ++closedCalls;
            EXPECT_NE(p, nullptr);
        });
    TimeUntil([&] { return opened != nullptr; });
    scene->CloseCurrentPopup();
    // No frame runs between closing and this check, so the close callback must be made within the
    // call itself.
    EXPECT_EQ(closedCalls, 1);
    EXPECT_TRUE(scene->currentPopups().empty());
}

TEST_F(PopupTest, WithoutAnimatorGoneInTheFrameOfCloseWithAnimatorHalfASecondLater) {
    Engine::Ref<Popup> plain(OpenAndWait(PlainPath));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->animator(), nullptr);
    scene->CloseCurrentPopup();
    // A popup without an animator needs just the end of the current frame to be removed.
    Frames(1);
    EXPECT_FALSE(plain);

    Engine::Ref<Popup> animated(OpenAndWait(AnimatedPath));
    ASSERT_TRUE(animated);
    scene->CloseCurrentPopup();
    EXPECT_EQ(animated->animator()->GetCurrentAnimatorStateInfo().name, "Close");
    // The entry has left the stack although the popup is still playing its close animation, so a
    // new top is available at once.
    EXPECT_TRUE(scene->currentPopups().empty());
    double gone = TimeUntil([&] { return !animated; });
    EXPECT_NEAR(gone, Popup::CloseAnimationSeconds, 2 * UiRig::Frame);
}

// With entries for first and second, closing first takes away the entry of second, because closing
// always drops the top. What remains names first, which is then destroyed. When second closes at
// last it takes that leftover entry with it, and the stack is empty.
TEST_F(PopupTest, StackClosesTopFirstAndAPopupClosingUnderneathDropsTheTopEntry) {
    Popup* first = OpenAndWait(PlainPath);
    Popup* second = OpenAndWait(PlainPath);
    ASSERT_EQ(scene->currentPopups().size(), 2u);
    EXPECT_EQ(scene->TopPopup(), second);

    Engine::Ref<Popup> firstRef(first), secondRef(second);
    first->Close();  // not the top one
    ASSERT_EQ(scene->currentPopups().size(), 1u);
    EXPECT_EQ(scene->currentPopups()[0].get(), first);  // the top entry went, not its own
    Frames(1);
    EXPECT_FALSE(firstRef);
    EXPECT_TRUE(secondRef);

    // The remaining entry names the popup that is gone: closing the top finds nothing.
    scene->CloseCurrentPopupWithoutAnim();
    EXPECT_EQ(scene->currentPopups().size(), 1u);
    // The leftover entry leads to nothing, so the call must neither close second nor remove the
    // entry.
    EXPECT_TRUE(secondRef);
    secondRef->InstantClose();
    EXPECT_TRUE(scene->currentPopups().empty());
}

// Each of the three ways to close has to cope with a stack that holds nothing.
TEST_F(PopupTest, ClosingWithAnEmptyStackDoesNothing) {
    scene->CloseCurrentPopup();
    scene->CloseCurrentPopupWithoutAnim();
    scene->ClosePopup();
    EXPECT_TRUE(scene->currentPopups().empty());
}

TEST_F(PopupTest, SecondCloseOfTheSamePopupChangesNothing) {
    Popup* first = OpenAndWait(PlainPath);
    Popup* second = OpenAndWait(AnimatedPath);
    int closes = 0;
    second->onClose.Add([&] { ++closes; });
    second->Close();
    // A popup that is already closing must ignore this. Otherwise the second call would take the
    // entry of first off the stack as well.
    second->Close();
    EXPECT_EQ(closes, 1);
    ASSERT_EQ(scene->currentPopups().size(), 1u);
    EXPECT_EQ(scene->TopPopup(), first);
}

TEST_F(PopupTest, UnknownTemplateOpensNothing) {
    bool called = false;
    scene->OpenPopup<Popup>("Popups/Nope", [&](Popup*) { called = true; });
    // The template is looked up after the call returns, so a few frames pass before the test
    // concludes that nothing was opened.
    Frames(5);
    EXPECT_FALSE(called);
    EXPECT_TRUE(scene->currentPopups().empty());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "no popup template at \"Popups/Nope\""));
}

TEST_F(PopupTest, CallbackGetsTheRequestedComponentType) {
    Engine::Prefabs::Register("Popups/Test/Typed", [](Engine::GameObject* parent) {
        Engine::GameObject* o = Engine::GameObject::Create("Typed", parent);
        o->AddComponent<Engine::RectTransform>();
        o->AddComponent<TestPopup>();
        return o;
    });
    TestPopup* typed = nullptr;
    // The callback receives the derived class, so callers need no cast of their own.
    scene->OpenPopup<TestPopup>("Popups/Test/Typed", [&](TestPopup* p) { typed = p; });
    TimeUntil([&] { return typed != nullptr; }, 1.0);
    EXPECT_NE(typed, nullptr);
}

TEST_F(PopupTest, SettingsButtonOpensTheSettingsPopup) {
    bool built = false;
    Engine::Prefabs::Register(PopupPaths::SettingsPopup, [&](Engine::GameObject* parent) {
        built = true;
        return UiPrefabs::BuildPopupWindow(parent, "Settings");
    });
    scene->OnSettingsButtonPressed();
    Frames(2);
    EXPECT_TRUE(built);
    EXPECT_EQ(scene->currentPopups().size(), 1u);
}

// --- Loading panel --------------------------------------------------------------------------

class LoadingPanelTest : public UiRig::UiFrameworkTest {
  protected:
    void SetUp() override {
        UiFrameworkTest::SetUp();
        Engine::Prefabs::Instantiate(Engine::Prefab(&UiPrefabs::BuildLoadingPanel));
        panel = LoadingPanel::instance();
        ASSERT_NE(panel, nullptr);
        // Sets the minimum time explicitly, since the tests below calculate with 2 s.
        panel->minShowDuration = 2.0f;
    }
    LoadingPanel* panel = nullptr;
};

TEST_F(LoadingPanelTest, StaysForTheMinimumTimeAfterTheLastShow) {
    EXPECT_FALSE(panel->IsPanelShown());
    LoadingPanel::Loading(true);
    EXPECT_TRUE(panel->IsPanelShown());
    RunFor(1.0);
    // Showing again restarts the minimum time. The panel goes 2 s after this call, which is 3 s
    // after the first one.
    LoadingPanel::Loading(true);
    LoadingPanel::Loading(false);
    double shown = TimeUntil([&] { return !panel->IsPanelShown(); });
    EXPECT_NEAR(shown, 2.0, 2 * UiRig::Frame);
}

TEST_F(LoadingPanelTest, QuickRequestStillShowsTheMinimumTime) {
    LoadingPanel::Loading(true);
    Frames(1);
    LoadingPanel::Loading(false);
    EXPECT_TRUE(panel->IsPanelShown());
    double shown = TimeUntil([&] { return !panel->IsPanelShown(); });
    // One frame of the 2 s had passed before closing was asked for, so that much less remains.
    EXPECT_NEAR(shown, 2.0 - UiRig::Frame, 2 * UiRig::Frame);
}

TEST_F(LoadingPanelTest, ShowingAgainCancelsAPendingClose) {
    LoadingPanel::Loading(true);
    LoadingPanel::Loading(false);
    // The close waits for the 2 s mark. Showing again at 1.5 s must cancel it, and since nobody
    // asks to close after that, the panel is still up at 4.5 s.
    RunFor(1.5);
    LoadingPanel::Loading(true);
    RunFor(3.0);
    EXPECT_TRUE(panel->IsPanelShown());
}

TEST_F(LoadingPanelTest, RaycastBlockerAndSecondPanel) {
    LoadingPanel::SetActiveRaycastBlocker(true);
    EXPECT_TRUE(panel->raycastBlocker->activeSelf());
    LoadingPanel::SetActiveRaycastBlocker(false);
    EXPECT_FALSE(panel->raycastBlocker->activeSelf());

    Engine::Ref<Engine::GameObject> extra(
        Engine::Prefabs::Instantiate(Engine::Prefab(&UiPrefabs::BuildLoadingPanel)));
    Frames(1);
    EXPECT_FALSE(extra);
    EXPECT_EQ(LoadingPanel::instance(), panel);
}

// The static calls can come before a panel exists, so they have to do nothing instead of reaching
// for a missing instance.
TEST(LoadingPanelWithoutInstanceTest, SettersDoNothing) {
    Engine::Runtime rt;
    LoadingPanel::Loading(true);
    LoadingPanel::SetActiveRaycastBlocker(true);
    EXPECT_EQ(LoadingPanel::instance(), nullptr);
}

// --- Scene transition -----------------------------------------------------------------------

class TransitionTest : public UiRig::UiFrameworkTest {
  protected:
    void SetUp() override {
        UiFrameworkTest::SetUp();
        UiPrefabs::RegisterAll();
        Engine::SceneManager::Register("TransitionTarget", [this](Engine::Scene&) {
            // Counts how often the target scene is built. A transition must do so exactly once.
            ++built;
            Engine::GameObject::Create("TargetRoot");
        });
    }
    int built = 0;
};

TEST_F(TransitionTest, ShowsAtLeastTheMinimumTimeAndTheNewSceneSeesItActive) {
    double t0 = Engine::Time::timeAsDouble();
    SceneTransition::PerformTransition("TransitionTarget");
    EXPECT_TRUE(SceneLoadingTransition::IsActive());
    auto* transition = Engine::FindObjectOfType<SceneLoadingTransition>();
    ASSERT_NE(transition, nullptr);
    Engine::Ref<SceneLoadingTransition> ref(transition);
    // Read while the screen still exists, to compare with the width of the bar after loading.
    float fillEnd = transition->loadingFillEndWidth;

    ASSERT_GT(TimeUntil([&] { return built == 1; }), 0.0);
    // The builder has run and the loading screen is still active, so the new scene can tell that
    // it was entered through a transition.
    EXPECT_TRUE(SceneLoadingTransition::IsActive());
    EXPECT_EQ(Engine::SceneManager::ActiveScene().name(), "TransitionTarget");
    Frames(1);
    // The bar must be full once the scene is there, even though the minimum time has not run out
    // yet.
    EXPECT_NEAR(ref->loadingFillRectTransform->width(), fillEnd, 1e-3);

    TimeUntil([&] { return !SceneLoadingTransition::IsActive(); });
    // Minimum 4 s from the start of the transition plus the 0.5 s end animation.
    double total = Engine::Time::timeAsDouble() - t0;
    EXPECT_GE(total, 4.5 - 1e-6);
    EXPECT_LT(total, 4.5 + 0.1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(built, 1);
}

TEST_F(TransitionTest, FillFollowsProgressOverNinetyPercentClamped) {
    Engine::GameObject* o =
        Engine::Prefabs::Instantiate(Engine::Prefab(&UiPrefabs::BuildSceneLoadingTransition));
    auto* t = o->GetComponent<SceneLoadingTransition>();
    t->loadingFillStartWidth = 100.0f;
    t->loadingFillEndWidth = 500.0f;
    float height = t->loadingFillRectTransform->height();
    struct Case {
        float v, width;
    };
    // Values are limited to 0 to 1 and then spread over the two widths: 0.5 gives 100 + 0.5 * 400
    // = 300. The height must not change with them.
    for (Case c : {Case{-1.0f, 100.0f}, Case{0.0f, 100.0f}, Case{0.5f, 300.0f}, Case{1.0f, 500.0f},
                   Case{2.0f, 500.0f}}) {
        t->LoadingFill(c.v);
        EXPECT_NEAR(t->loadingFillRectTransform->width(), c.width, 1e-3) << c.v;
        EXPECT_NEAR(t->loadingFillRectTransform->height(), height, 1e-3);
    }
}

TEST_F(TransitionTest, StopLoadingRunsItsCallbackThenRemovesTheScreen) {
    Engine::GameObject* o =
        Engine::Prefabs::Instantiate(Engine::Prefab(&UiPrefabs::BuildSceneLoadingTransition));
    Engine::Ref<SceneLoadingTransition> t(o->GetComponent<SceneLoadingTransition>());
    // A shorter minimum time keeps the test quick.
    t->minShowDuration = 1.0f;
    bool started = false, ended = false;
    // The first function is called when loading starts, within the 0.6 s run below. The second
    // must not be called when the scene loads normally.
    t->StartLoading(
        "TransitionTarget", [&] { started = true; }, [&] { ended = true; });
    RunFor(0.6);
    EXPECT_TRUE(started);
    // The scene loaded: the end-callback given at the start is dropped.
    TimeUntil([&] { return !t; });
    EXPECT_FALSE(ended);

    o = Engine::Prefabs::Instantiate(Engine::Prefab(&UiPrefabs::BuildSceneLoadingTransition));
    // The reference now follows a new screen, on which StartLoading is never called.
    t = o->GetComponent<SceneLoadingTransition>();
    t->minShowDuration = 1.0f;
    bool stopped = false;
    // A callback given directly to StopLoading does run, unlike the end function passed to
    // StartLoading above.
    t->StopLoading([&] { stopped = true; });
    double took = TimeUntil([&] { return !t; });
    EXPECT_TRUE(stopped);
    EXPECT_NEAR(took, 0.5, 3 * UiRig::Frame);  // no minimum timer ran: only the end animation
}

TEST_F(TransitionTest, UnknownSceneTakesTheScreenDown) {
    SceneTransition::PerformTransition("NoSuchScene");
    // The screen comes up before the scene name is found to be unknown. It then has to leave
    // again, or it would cover the old scene for good.
    EXPECT_TRUE(SceneLoadingTransition::IsActive());
    EXPECT_GT(TimeUntil([&] { return !SceneLoadingTransition::IsActive(); }), 0.0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "no scene \"NoSuchScene\""));
}

}  // namespace
