// 30 s of a bot match in a window under SDL's offscreen video driver: the autoplayer draws
// through mouse events pushed into SDL's queue, so every stroke takes the window's road (SDL
// events, the pointer queue, the drawing area, the recogniser, shooting). The frame cap is
// measured on the real clock while the match runs on the virtual one.

#include <gtest/gtest.h>

#include "app/screen/RunMatchOnScreen.h"
#include "app/screen/TrailLook.h"
#include "engine/core/Log.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "game/recognition/drawing/S_DrawArea.h"

namespace {

TEST(WindowMatchTest, AutoplayerDrawsWithTheMouseAndTheMatchPlaysWithinTheFrameCap) {
#if defined(__SANITIZE_ADDRESS__)
    // Real frame times mean nothing under the sanitizers, and SDL's window path leaks inside
    // system libraries it loads at run time; the optimised build runs this test.
    GTEST_SKIP() << "frame cap and window path are checked in the optimised build";
#endif
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
    Engine::TemporarySettings settings;
    Mirefall::MatchOptions match;
    match.seed = 3;
    match.skill = 0.8f;
    match.startingHp = 30;  // the match is still on after 30 s
    Engine::RenderLoopOptions loop;
    loop.mode = Engine::RenderMode::Window;
    loop.window.vsync = false;
    loop.maxSeconds = 30.0;
    Mirefall::ScreenRunOptions run;
    run.autoplayThroughMouse = true;
    run.virtualClock = true;
    run.screen.sounds = false;
    int trailsDrawn = 0;
    run.afterFrame = [&](Mirefall::MatchScene&, Mirefall::MatchScreen& screen) {
        if (screen.trail) trailsDrawn = std::max(trailsDrawn, screen.trail->LinesDrawn());
    };

    Mirefall::ScreenRunReport report = Mirefall::RunMatchOnScreen(match, loop, run);

    ASSERT_EQ(report.result, 0);
    EXPECT_GE(report.frames, 30 * 60 - 5);
    EXPECT_GT(report.mouseEventsPushed, 50);
    EXPECT_GE(report.strokesJudged, 5) << "strokes reached the recogniser through SDL";
    EXPECT_GE(report.match.strokes, 5);
    EXPECT_LT(report.match.localMisses, report.match.strokes);
    EXPECT_GT(report.bulletFramesSeen, 0) << "bullets flew";
    EXPECT_GT(report.match.localKills, 0) << "ghosts died";
    EXPECT_GT(trailsDrawn, 0);
    EXPECT_LE(report.longestFrameMs, 100.0) << "slowest frame in real time";
    RecordProperty("longestFrameMs", std::to_string(report.longestFrameMs));
    std::printf("frames %d, longest %.1f ms, strokes %d, kills %d\n", report.frames,
                report.longestFrameMs, report.strokesJudged, report.match.localKills);
}

}  // namespace
