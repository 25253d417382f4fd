// A screenshot far into a match runs most frames undrawn; the saved picture must be the one the
// fully drawn run saves, byte for byte, while far fewer frames are drawn.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/screen/RunMatchOnScreen.h"
#include "engine/core/Log.h"
#include "engine/platform/settings/TemporarySettings.h"

namespace {

// Plays the same seeded match twice into PNG files, once with every frame drawn and once with
// drawing skipped until shortly before the shot, and compares the bytes. TakeShot does one such
// run and works out how many frames were drawn; a table test then checks the rule that decides how
// many may be skipped.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Shot {
    std::string png;
    int drawnFrames = 0;
    int result = -1;
};

Shot TakeShot(const std::filesystem::path& path, bool skipDrawing) {
    Engine::TemporarySettings settings;
    Mirefall::MatchOptions match;
    match.seed = 5;
    Engine::RenderLoopOptions loop;
    loop.mode = Engine::RenderMode::Offscreen;
    loop.screenshotPath = path.string();
    // Late enough for strokes, bullets and kills to be on screen.
    loop.screenshotAt = 6.0;
    Mirefall::ScreenRunOptions run;
    run.screen.sounds = false;
    run.skipDrawingBeforeScreenshot = skipDrawing;
    run.drawnSecondsBeforeScreenshot = 0.5;
    Shot shot;
    // The report counts undrawn frames too, so they are subtracted. For the skipping run that is
    // about (6.0 - 0.5) * 60 = 330 undrawn out of 360, which leaves 30.
    int undrawn = Mirefall::UndrawnFramesBeforeScreenshot(loop, run);
    Mirefall::ScreenRunReport report = Mirefall::RunMatchOnScreen(match, loop, run);
    shot.result = report.result;
    shot.drawnFrames = report.frames - undrawn;
    shot.png = ReadFile(path);
    return shot;
}

TEST(ScreenshotFastForwardTest, UndrawnFramesBeforeTheShotSaveTheSamePicture) {
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
    const auto folder = std::filesystem::temp_directory_path() /
                        ("mirefall-fast-forward-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);

    Shot drawn = TakeShot(folder / "drawn.png", false);
    Shot skipped = TakeShot(folder / "skipped.png", true);
    // Both pictures are in memory by now, and removing the folder before the assertions cleans up
    // even when one of them ends the test early.
    std::filesystem::remove_all(folder);

    ASSERT_EQ(drawn.result, 0);
    ASSERT_EQ(skipped.result, 0);
    // Two unreadable files would both give an empty string and compare equal.
    ASSERT_FALSE(drawn.png.empty());
    EXPECT_EQ(drawn.drawnFrames, 360);
    EXPECT_LE(skipped.drawnFrames, 31) << "only the last half second is drawn";
    EXPECT_TRUE(drawn.png == skipped.png) << "the saved frames differ";
}

TEST(ScreenshotFastForwardTest, OnlyOffscreenShotsLaterThanTheDrawnStretchSkipFrames) {
    struct Case {
        Engine::RenderMode mode;
        const char* path;
        double at;
        bool skip;
        int undrawn;
    };
    // The first row skips (200 - 2) * 60 = 11880 frames, the 2 being the drawn stretch when none
    // is set. At 1.5 s the shot falls inside that stretch, so nothing is skipped; each later row
    // changes one condition of the first and gets 0.
    const Case cases[] = {
        {Engine::RenderMode::Offscreen, "x.png", 200.0, true, (200 - 2) * 60},
        {Engine::RenderMode::Offscreen, "x.png", 1.5, true, 0},
        {Engine::RenderMode::Offscreen, "x.png", 200.0, false, 0},
        {Engine::RenderMode::Offscreen, "", 200.0, true, 0},
        {Engine::RenderMode::Window, "x.png", 200.0, true, 0},
    };
    for (const Case& c : cases) {
        Engine::RenderLoopOptions loop;
        loop.mode = c.mode;
        loop.screenshotPath = c.path;
        loop.screenshotAt = c.at;
        Mirefall::ScreenRunOptions run;
        run.skipDrawingBeforeScreenshot = c.skip;
        EXPECT_NEAR(Mirefall::UndrawnFramesBeforeScreenshot(loop, run), c.undrawn, 1)
            << c.at << " s, skip " << c.skip;
    }
}

}  // namespace
