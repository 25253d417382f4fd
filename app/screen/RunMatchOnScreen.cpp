/*
 * Runs one match from building to report, in a window or offscreen. RunMatchOnScreen sets up
 * audio, runtime and pacer, builds the match and attaches its screen, may run early frames
 * undrawn, and then leaves the rest to the frame loop. The watchFrame step gathers the report on
 * both kinds of frame, first as the runtime's render hook and then from the last drawer. Callbacks
 * reach the loop through a pointer filled in when it starts, and locals are declared in an order
 * that lets each be destroyed before what it uses.
 */
#include "app/screen/RunMatchOnScreen.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "app/mirefall/HeadlessMatch.h"
#include "app/screen/FramePacer.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/SdlRenderer.h"
#include "game/autoplay/Autoplayer.h"
#include "game/autoplay/IPointerInput.h"
#include "game/match/board/GameScene.h"
#include "game/match/play/GameUiManager.h"
#include "game/match/play/MatchEndSequence.h"
#include "game/match/play/MatchPlayLinks.h"
#include "game/match/play/PlayersManager.h"
#include "game/match/results/EndGamePopup.h"
#include "game/match/shooting/Bullet.h"
#include "game/recognition/drawing/S_DrawArea.h"
#include "game/replay/MatchRecording.h"
#include "game/replay/MatchTape.h"
#include "game/ui/UiPrefabs.h"

namespace Mirefall {

namespace {

// The autoplayer's finger as mouse events in SDL's queue, in the window's pixels.
class SdlMouseInput final : public Corvane::Gameplay::IPointerInput {
  public:
    explicit SdlMouseInput(Engine::RenderLoop& loop) : _loop(loop) {}
    void OnPointerDown(int, Engine::Vector2 p) override { Button(SDL_MOUSEBUTTONDOWN, p); }
    void OnDrag(int, Engine::Vector2 p) override {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = WindowId();
        e.motion.which = 0;
        e.motion.state = SDL_BUTTON_LMASK;
        Engine::Vector2 w = ToWindow(p);
        e.motion.x = static_cast<int>(w.x);
        e.motion.y = static_cast<int>(w.y);
        Push(e);
    }
    void OnPointerUp(int, Engine::Vector2 p) override { Button(SDL_MOUSEBUTTONUP, p); }
    int pushed = 0;

  private:
    // Null when the loop draws with another kind of renderer; positions then pass through
    // unconverted and the window id is 0.
    Engine::SdlRenderer* Sdl() const {
        return dynamic_cast<Engine::SdlRenderer*>(_loop.renderer());
    }
    uint32_t WindowId() const {
        Engine::SdlRenderer* sdl = Sdl();
        return sdl && sdl->window() ? SDL_GetWindowID(sdl->window()) : 0;
    }
    Engine::Vector2 ToWindow(Engine::Vector2 logical) const {
        Engine::SdlRenderer* sdl = Sdl();
        if (!sdl) return logical;
        Engine::Viewport v = sdl->WindowViewport();
        const Engine::Rect& at = v.placement();
        // Logical y counts up from the bottom and window y down from the top. With scale 0.5,
        // logical height 1920 and placement at 0,0, the point 100,1820 becomes 50.5,50.5 and is
        // cast to pixel 50,50. The added half keeps a small rounding error from dropping the cast
        // to the pixel before.
        return {at.x + logical.x * v.scale() + 0.5f,
                at.y + (v.logicalSize().y - logical.y) * v.scale() + 0.5f};
    }
    void Button(uint32_t type, Engine::Vector2 p) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = WindowId();
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        Engine::Vector2 w = ToWindow(p);
        e.button.x = static_cast<int>(w.x);
        e.button.y = static_cast<int>(w.y);
        Push(e);
    }
    void Push(SDL_Event& e) {
        // SDL returns 1 only for an event it queued; filtered (0) and failed (negative) ones are
        // not counted.
        if (SDL_PushEvent(&e) == 1) ++pushed;
    }
    Engine::RenderLoop& _loop;
};

}  // namespace

// Answers how many whole frames can run without drawing: 0 unless the run is offscreen, has a
// screenshot to take and uses a fixed frame time. With the screenshot at 10 seconds, 2 drawn
// seconds before it and frames of 0.25, that is 8 / 0.25 = 32. Rounding down means the drawn
// stretch is not shorter than asked.
int UndrawnFramesBeforeScreenshot(const Engine::RenderLoopOptions& loop,
                                  const ScreenRunOptions& run) {
    if (!run.skipDrawingBeforeScreenshot || loop.mode != Engine::RenderMode::Offscreen ||
        loop.screenshotPath.empty() || loop.frameTime <= 0.0)
        return 0;
    const double undrawnSeconds = loop.screenshotAt - run.drawnSecondsBeforeScreenshot;
    return undrawnSeconds > 0.0 ? static_cast<int>(std::floor(undrawnSeconds / loop.frameTime)) : 0;
}

void SendPointerToDrawArea(const Engine::PointerEvent& e, PatternRecognition::S_DrawArea* area) {
    if (!area) return;
    // A cancelled pointer still passes on its Up, so a stroke already begun gets its end; its
    // other phases are dropped.
    if (e.cancelled) {
        if (e.phase == Engine::PointerPhase::Up) area->OnPointerUp(e.pointerId, e.position);
        return;
    }
    switch (e.phase) {
        case Engine::PointerPhase::Down:
            area->OnPointerDown(e.pointerId, e.position);
            break;
        case Engine::PointerPhase::Drag:
            area->OnDrag(e.pointerId, e.position);
            break;
        case Engine::PointerPhase::Up:
            area->OnPointerUp(e.pointerId, e.position);
            break;
        case Engine::PointerPhase::Click:
            break;
    }
}

ScreenRunReport RunMatchOnScreen(const MatchOptions& options,
                                 const Engine::RenderLoopOptions& loopOptions,
                                 const ScreenRunOptions& run) {
    ScreenRunReport report;
    const bool window = loopOptions.mode == Engine::RenderMode::Window;
    // Sound only where someone can hear it; opened before the runtime so that it outlives every
    // sound source of the scene.
    std::unique_ptr<Engine::AudioDevice> audio =
        Engine::SdlAudioDevice::OpenCurrent(!window || run.virtualClock);
    Engine::Runtime runtime(std::make_unique<Engine::VirtualClock>());
    // The game clock is virtual in every mode, and the pacer ties it to real time for a window
    // that did not ask otherwise. Declared after the runtime, it is destroyed first and can still
    // remove its poller.
    std::optional<FramePacer> pacer;
    if (window && !run.virtualClock) pacer.emplace(runtime);
    // Seeded ahead of the build, so local random choices made while building follow the seed too.
    HeadlessMatch::SeedLocalRandom(options.seed);
    if (run.screen.sounds) Corvane::Core::UiPrefabs::CreateCommonServices();

    MatchScene m = MatchBuilder::Build(options);
    // The frame watcher and the closing steps test this reference before using m, whose plain
    // pointers cannot tell whether the scene still stands.
    Engine::Ref<Engine::GameObject> root(m.root);
    MatchScreenOptions screenOptions = run.screen;
    // Null until the loop's setup callback runs. The callbacks below capture it by reference,
    // which lets them be made before there is a loop, but they must not be called after this
    // function returns.
    Engine::RenderLoop* loopSeen = nullptr;
    std::function<void()> proceed = screenOptions.onProceed;
    screenOptions.onProceed = [proceed, &loopSeen] {
        if (proceed) proceed();
        if (loopSeen) loopSeen->Quit();
    };
    MatchScreen* screen = MatchScreen::Attach(m, screenOptions);
    Engine::Ref<Corvane::Gameplay::MatchTape> tape(
        Corvane::Gameplay::MatchRecording::Begin(m, options));
    // The results screen offers the match again once its record is complete.
    if (screen && screen->results && tape)
        screen->results->onWatchReplay = [&report, &loopSeen, tape] {
            if (!tape || !tape->Ended()) return;
            // The replay is not started here: the flag goes back to the caller in the report, and
            // the loop is told to quit.
            report.watchReplay = true;
            if (loopSeen) loopSeen->Quit();
        };
    Corvane::Gameplay::MatchObserver observer(m);
    // Declared after the runtime and so destroyed before it, which is why the drawer's pointer to
    // it is cleared at the end.
    std::unique_ptr<SdlMouseInput> mouse;
    using Clock = std::chrono::steady_clock;
    // Empty until the first drawn frame, so the time spent on setup and undrawn frames is not
    // taken for a long frame.
    std::optional<Clock::time_point> lastFrame;

    // What every frame adds to the report, drawn or not.
    auto watchFrame = [&] {
        // Counted before the root is tested, so frames covers the whole run even if the scene goes
        // early.
        ++report.frames;
        if (!root) return;
        observer.Watch();
        for (auto* bullet : m.root->GetComponentsInChildren<Corvane::Gameplay::Bullet>())
            if (bullet->IsFlying()) {
                // One per frame however many bullets fly: this counts frames with a bullet in the
                // air, not bullets.
                ++report.bulletFramesSeen;
                break;
            }
        // Stands in for a missing result: the popup is shown only after the match has been over
        // for the set delay and if none is up already.
        if (run.resultWithoutService && observer.Ended() && m.play && m.play->gameUi &&
            !m.play->gameUi->endGamePopUp && m.players &&
            observer.SecondsSinceEnd() >= ScreenRunOptions::ResultsAfterEndSeconds) {
            m.play->gameUi->ShowEndGamePopUp(
                m.end ? m.end->localPlayerName : options.playerName, m.players->GetOpponentName(),
                m.players->GetLocalPlayerHp(), m.players->GetOpponentPlayerHp(),
                *run.resultWithoutService);
        }
        if (run.afterFrame && screen) run.afterFrame(m, *screen);
    };

    // Drawing is most of an offscreen frame's cost: the frames long before the screenshot run
    // undrawn, in the same place of the frame as the drawing, and the loop takes over shortly
    // before the moment asked for.
    Engine::RenderLoopOptions loopRun = loopOptions;
    // A room match keeps step with the other phone and its hooks with the first drawn frame.
    const int undrawn = options.room ? 0 : UndrawnFramesBeforeScreenshot(loopOptions, run);
    if (undrawn > 0) {
        runtime.SetRenderHook(watchFrame);
        for (int i = 0; i < undrawn; ++i)
            runtime.RunFrame(loopOptions.frameTime);
        // Cleared before the loop starts, as the loop's own drawer calls watchFrame from then on.
        runtime.SetRenderHook({});
        // The loop's times are moved back by what has already run: 32 frames of 0.25 skip 8
        // seconds, so a screenshot at 10 is asked for at 2.
        const double skipped = undrawn * loopOptions.frameTime;
        loopRun.screenshotAt -= skipped;
        if (loopRun.maxSeconds > 0.0)
            loopRun.maxSeconds = std::max(1e-6, loopRun.maxSeconds - skipped);
    }

    report.result = Engine::RunFrameLoop(runtime, loopRun, [&](Engine::RenderLoop& loop) {
        loopSeen = &loop;
        // Pointer events of the window (the mouse, or touches) go to the drawing area.
        Engine::Ref<PatternRecognition::S_DrawArea> area(m.drawArea);
        loop.AddPointerListener(
            [area](const Engine::PointerEvent& e) { SendPointerToDrawArea(e, area.get()); });
        if (run.autoplayThroughMouse && m.drawer) {
            // Made here because it needs the loop. Strokes of the autoplayer then travel through
            // SDL's queue and come back by the pointer listener above, as a hand's would.
            mouse = std::make_unique<SdlMouseInput>(loop);
            m.drawer->pointer = mouse.get();
        }
        // Last of all drawers: one call per frame, so the time between calls is a whole frame.
        loop.AddDrawer(
            [&](Engine::Renderer&) {
                Clock::time_point now = Clock::now();
                if (lastFrame) {
                    double ms = std::chrono::duration<double, std::milli>(now - *lastFrame).count();
                    report.longestFrameMs = std::max(report.longestFrameMs, ms);
                }
                lastFrame = now;
                watchFrame();
            },
            1 << 30);
        if (run.afterBuild && screen) run.afterBuild(m, *screen, loop);
    });
    // If the scene is gone by now, the match result and stroke count keep their initial values.
    if (root) {
        observer.Finish(report.match);
        if (m.drawArea) {
            report.strokesJudged = m.drawArea->StrokesSubmitted();
        }
    }
    if (mouse) report.mouseEventsPushed = mouse->pushed;
    if (tape) report.record = tape->record();
    // The run is over: a stroke still under way is dropped, not judged by a scene being torn
    // down around it.
    if (root && m.drawer) m.drawer->pointer = nullptr;
    // This is static and outlives the run, so it is reset for whatever the process runs next.
    Corvane::Gameplay::Scene::GameScene::B = false;
    return report;
}

}  // namespace Mirefall
