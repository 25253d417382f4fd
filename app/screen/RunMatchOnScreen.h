#pragma once
// Plays one match on screen: in a window (the player draws with the mouse, or the autoplayer
// draws for them), or offscreen for screenshots and tests. The runtime runs on the real clock
// in a window and on the virtual clock offscreen, the audio device is opened
// for a window only, and the results screen's proceed ends the run. A window's frames are whole
// frames of the virtual clock, paced to real time, so the match is recorded and plays again the
// same.

#include <functional>
#include <optional>

#include "app/mirefall/HeadlessMatch.h"
#include "app/screen/MatchScreen.h"
#include "common/replay/MatchRecord.h"
#include "engine/render/RenderLoop.h"
#include "game/match/play/ScoreUploadResult.h"

namespace Mirefall {

struct ScreenRunOptions {
    MatchScreenOptions screen;
    // The autoplayer draws by pushing mouse events into SDL's queue (a window only), so its
    // strokes take the same road as the player's.
    bool autoplayThroughMouse = false;
    // A window on the virtual clock (scripted window runs); offscreen always uses it.
    bool virtualClock = false;
    // Until the score upload reaches a web service it ends on "API not found"; the results
    // screen is then shown from this record a few seconds after the end. Unset: not shown.
    std::optional<Corvane::Gameplay::ScoreUploadResult> resultWithoutService = LocalResult();
    static Corvane::Gameplay::ScoreUploadResult LocalResult() {
        Corvane::Gameplay::ScoreUploadResult result;
        result.status = Corvane::Gameplay::ScoreUploadResult::SuccessOperationStatus;
        return result;
    }
    static constexpr double ResultsAfterEndSeconds = 3.0;
    // Offscreen, the frames up to this long before the screenshot are run without drawing
    // (the saved frame is the same; only the time to reach it shrinks).
    bool skipDrawingBeforeScreenshot = true;
    double drawnSecondsBeforeScreenshot = 2.0;
    // Runs once the match and its screen exist, before the first frame.
    std::function<void(MatchScene&, MatchScreen&, Engine::RenderLoop&)> afterBuild;
    // Runs after every frame (tests watch the match here).
    std::function<void(MatchScene&, MatchScreen&)> afterFrame;
};

// What the run saw.
struct ScreenRunReport {
    int result = 0;  // RenderLoop::Run's
    MatchReport match;
    int frames = 0;
    double longestFrameMs = 0.0;  // real time of the slowest frame
    int strokesJudged = 0;
    int strokesMatched = 0;
    int bulletFramesSeen = 0;  // frames with a bullet in flight
    int mouseEventsPushed = 0;
    // The match's record, as far as it was played.
    std::optional<Replay::MatchRecord> record;
    bool watchReplay = false;  // the results screen's "watch replay" ended the run
};

// How many frames an offscreen screenshot run plays without drawing before the loop starts.
int UndrawnFramesBeforeScreenshot(const Engine::RenderLoopOptions& loop,
                                  const ScreenRunOptions& run);

// Hands one pointer event of the window to a match's drawing area (none: dropped). A cancelled
// gesture still lifts its finger, so no stroke is left open.
void SendPointerToDrawArea(const Engine::PointerEvent& e, PatternRecognition::S_DrawArea* area);

ScreenRunReport RunMatchOnScreen(const MatchOptions& options,
                                 const Engine::RenderLoopOptions& loopOptions,
                                 const ScreenRunOptions& run = {});

}  // namespace Mirefall
