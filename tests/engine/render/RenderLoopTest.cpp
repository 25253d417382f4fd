/*
 * Runs the frame loop without a window and checks its screenshots, drawer order, return codes and
 * pointer input. Offscreen runs produce real pixels that are read back from the saved file, while
 * headless runs use a NullRenderer that only serves to count frames. Some cases let RunFrameLoop
 * do everything; others start a RenderLoop themselves, add drawers or listeners and then call Run.
 * Time limits are given in sixtieths of a second, so the number of frames is known beforehand.
 */
#include "engine/render/RenderLoop.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "SdlTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/PngFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace Engine {
namespace {

TEST(RenderLoop, OffscreenSavesTheFrameAtTheAskedTimeAndStops) {
    Testing::UseTestAssets();
    Runtime runtime;
    RenderLoopOptions o;
    o.mode = RenderMode::Offscreen;
    o.screenshotPath = Testing::Artefacts() + "/loop-shot.png";
    o.screenshotAt = 0.5;
    // A picture left by an earlier run would otherwise let the load below succeed even if nothing
    // was saved.
    std::filesystem::remove(o.screenshotPath);
    int frames = 0;
    float timeAtShot = 0.0f;
    int rc = RunFrameLoop(runtime, o, [&](RenderLoop& loop) {
        loop.AddDrawer([&](Renderer& r) {
            ++frames;
            timeAtShot = Time::time();
            // The bar grows with game time, so the saved frame shows when it was taken.
            RectDraw bar;
            bar.rect = {0, 0, 1080.0f * Time::time(), 100};
            bar.SetColor(Color::green());
            r.Draw(bar);
        });
    });
    EXPECT_EQ(rc, 0);
    // Half a second at 60 frames a second.
    EXPECT_EQ(frames, 30);
    EXPECT_NEAR(timeAtShot, 0.5f, 1e-3f);
    auto png = PngFile::Load(o.screenshotPath);
    ASSERT_TRUE(png);
    // At 0.5 s the bar is 1080 * 0.5 = 540 pixels wide, so x = 530 is green and x = 550 is not. A
    // frame taken one step earlier or later would move the edge by 18 pixels and fail one of the
    // two.
    EXPECT_EQ(Testing::PixelAt(*png, 530, 50)[1], 255);
    EXPECT_EQ(Testing::PixelAt(*png, 550, 50)[1], 0);
}

TEST(RenderLoop, DrawersRunInOrderAndCanBeRemoved) {
    Runtime runtime;
    RenderLoopOptions o;
    o.mode = RenderMode::Headless;
    o.maxSeconds = 3.0 / 60.0;
    RenderLoop loop(runtime, o);
    ASSERT_TRUE(loop.Start());
    EXPECT_EQ(RenderLoop::Current(), &loop);
    std::string trace;
    // Drawers are added in the reverse of their order values: 10, then -1, then the default. The
    // trace "abc" therefore shows sorting by value, with the default between the two.
    int late = loop.AddDrawer([&](Renderer&) { trace += "c"; }, 10);
    loop.AddDrawer([&](Renderer&) { trace += "a"; }, -1);
    loop.AddDrawer([&](Renderer&) { trace += "b"; });
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_EQ(trace, "abcabcabc");
    loop.RemoveDrawer(late);
    trace.clear();
    // Running the runtime directly still calls the loop's drawers. It makes the fourth frame after
    // the three from Run, hence the frame count of 4 below.
    runtime.RunFrame();
    EXPECT_EQ(trace, "ab");
    auto* null = dynamic_cast<NullRenderer*>(loop.renderer());
    ASSERT_NE(null, nullptr);
    EXPECT_EQ(null->frameCount(), 4);
}

TEST(RenderLoop, HeadlessCannotSaveAScreenshotAndSaysSo) {
    LogCapture log;
    Runtime runtime;
    RenderLoopOptions o;
    o.mode = RenderMode::Headless;
    o.screenshotPath = Testing::Artefacts() + "/never.png";
    o.screenshotAt = 0.1;
    // A screenshot that cannot be taken makes the run return 1, so a script that calls it notices
    // the failure.
    EXPECT_EQ(RunFrameLoop(runtime, o), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot save screenshots"));
    EXPECT_FALSE(std::filesystem::exists(o.screenshotPath));
}

TEST(RenderLoop, AnUnwritableScreenshotFailsTheRun) {
    LogCapture log;
    Runtime runtime;
    RenderLoopOptions o;
    o.mode = RenderMode::Offscreen;
    std::filesystem::create_directories(Testing::Artefacts());
    // An ordinary file stands where the screenshot's folder would have to be. Unlike a folder
    // without write permission, this also stops a user with full rights.
    std::string blocker = Testing::Artefacts() + "/loop-blocker";
    {
        FILE* f = fopen(blocker.c_str(), "w");
        ASSERT_TRUE(f);
        fclose(f);
    }
    o.screenshotPath = blocker + "/shot.png";
    o.screenshotAt = 0.0;
    EXPECT_EQ(RunFrameLoop(runtime, o), 1);
}

TEST(RenderLoop, PointersReachTheUiAndTheListenersBeforeTheFrame) {
    // Screen keeps its state outside the Runtime, so values from an earlier test could shift the
    // button away from the pointer positions used below.
    Screen::Reset();
    Runtime runtime;
    RenderLoopOptions o;
    o.mode = RenderMode::Headless;
    o.maxSeconds = 1.0 / 60.0;
    RenderLoop loop(runtime, o);
    ASSERT_TRUE(loop.Start());
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* b = GameObject::Create("Button", canvas);
    auto* rt = b->AddComponent<RectTransform>();
    // Both anchors sit in one corner, so the position is measured from that corner and the size is
    // the button's own, not an amount added to a stretched one.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetAnchoredPosition({540, 300});
    rt->SetSizeDelta({400, 140});
    b->AddComponent<Image>();
    int clicks = 0;
    b->AddComponent<Button>()->onClick().Add([&] { ++clicks; });
    std::vector<PointerPhase> seen;
    loop.AddPointerListener([&](const PointerEvent& e) { seen.push_back(e.phase); });

    // Each Run past the limit is one frame.
    loop.pointers().Down(0, {540, 300});
    // Released a few pixels from where it went down but still on the button, which counts as a
    // click. Both events are queued before Run, so a single frame has to handle them in order.
    loop.pointers().Up(0, {545, 302});
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_EQ(clicks, 1);
    // Listeners get the click as an event of its own after the release.
    EXPECT_EQ(seen, (std::vector<PointerPhase>{PointerPhase::Down, PointerPhase::Up,
                                               PointerPhase::Click}));
    // A press lost with the window's focus is no click.
    loop.pointers().Down(0, {540, 300});
    // Ends the press without an Up from the device. The pointer must not stay down afterwards, or
    // the next press would start from a stale state.
    loop.pointers().ReleaseAll();
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(EventSystem::Current().IsPointerDown(0));
}

}  // namespace
}  // namespace Engine
