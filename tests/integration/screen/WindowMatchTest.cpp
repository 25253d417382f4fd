// 30 s of a bot match in a window under SDL's offscreen video driver: the autoplayer draws
// through mouse events pushed into SDL's queue, so every stroke takes the window's road (SDL
// events, the pointer queue, the drawing area, the recogniser, shooting). The frame cap is
// measured on the real clock while the match runs on the virtual one, and checked only in an
// optimised build without the sanitizers.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "app/screen/RunMatchOnScreen.h"
#include "app/screen/TrailLook.h"
#include "engine/core/Log.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "game/recognition/drawing/S_DrawArea.h"

namespace {

// SDL unloads the GL libraries when the window closes, and the leak check at exit can then
// not name the library a leak came from; lsan.supp names the system libraries' own leaks, so
// they stay loaded here.
void KeepGlLibrariesLoaded() {
    for (const char* library : {"libEGL.so.1", "libGL.so.1", "libGLX_mesa.so.0"})
        dlopen(library, RTLD_NOW | RTLD_NODELETE);
    // Mesa loads its software driver from the dri folder beside its own library.
    void* mesa = dlopen("libEGL_mesa.so.0", RTLD_NOW | RTLD_NODELETE);
    char origin[4096] = {};
    if (!mesa || dlinfo(mesa, RTLD_DI_ORIGIN, origin) != 0) return;
    for (const char* driver : {"/dri/swrast_dri.so", "/dri/libgallium_dri.so"})
        dlopen((std::string(origin) + driver).c_str(), RTLD_NOW | RTLD_NODELETE);
}

TEST(WindowMatchTest, AutoplayerDrawsWithTheMouseAndTheMatchPlaysWithinTheFrameCap) {
    KeepGlLibrariesLoaded();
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
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__)
    // Real frame times mean something only in an optimised build without the sanitizers.
    EXPECT_LE(report.longestFrameMs, 100.0) << "slowest frame in real time";
#endif
    RecordProperty("longestFrameMs", std::to_string(report.longestFrameMs));
    std::printf("frames %d, longest %.1f ms, strokes %d, kills %d\n", report.frames,
                report.longestFrameMs, report.strokesJudged, report.match.localKills);
}

}  // namespace
