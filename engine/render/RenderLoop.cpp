/*
 * Runs frames until a quit, a finished screenshot or a time limit ends them. Each frame takes
 * window events in first, hands the queued pointer events to listeners and the UI, then runs the
 * runtime's frame, whose render hook comes back into DrawFrame to call the drawers. Start has to
 * succeed before anything is drawn: it picks the renderer, sets the hook and adds the two built-in
 * drawers if the options ask for them. A screenshot is requested before the frame that should show
 * it and checked after that frame.
 */
#include "engine/render/RenderLoop.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SdlPointerSource.h"
#include "engine/render/UiDrawer.h"
#include "engine/render/WorldDrawer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"

namespace Engine {
namespace {

RenderLoop* g_current = nullptr;

// Without a window nothing ends the loop but the screenshot; this keeps a mistyped time from
// running for ever.
constexpr double UnattendedLimitSeconds = 60.0;

}  // namespace

RenderLoop::RenderLoop(Runtime& runtime, RenderLoopOptions options)
    : _runtime(runtime), _options(std::move(options)) {
    // Loops can nest: each remembers the one it replaces, and the destructor puts that one back.
    _previous = g_current;
    g_current = this;
}

RenderLoop::~RenderLoop() {
    // The hook holds a pointer to this loop, so it is taken off the runtime before the renderer
    // goes.
    _runtime.SetRenderHook({});
    _pointerSource.reset();
    _renderer.reset();
    if (g_current == this) g_current = _previous;
}

RenderLoop* RenderLoop::Current() {
    return g_current;
}

bool RenderLoop::Start(std::string* error) {
    // RunFrameLoop starts the loop and Run then calls Start again; without this return the
    // built-in drawers would be added twice.
    if (_renderer) return true;
    if (_options.mode == RenderMode::Headless) {
        _renderer = std::make_unique<NullRenderer>();
    } else {
        SdlRendererOptions o = _options.window;
        o.target =
            _options.mode == RenderMode::Window ? RenderTarget::Window : RenderTarget::Offscreen;
        auto sdl = SdlRenderer::Create(o, &_error);
        if (!sdl) {
            if (error) *error = _error;
            return false;
        }
        // A plain second pointer to the object _renderer owns. It stays null when headless, and
        // that is what PumpEvents and Frame test.
        _sdl = sdl.get();
        _renderer = std::move(sdl);
        _pointerSource = std::make_unique<SdlPointerSource>(_pointers);
    }
    _runtime.SetRenderHook([this] { DrawFrame(); });
    if (_options.drawWorld) AddDrawer([](Renderer& r) { WorldDrawer::DrawAll(r); }, WorldDrawOrder);
    if (_options.drawUi) AddDrawer([](Renderer& r) { UiDrawer::DrawAll(r); }, UiDrawOrder);
    _startSeconds = _runtime.clock().RealtimeSeconds();
    _lastFrameSeconds = _options.frameTime;
    return true;
}

double RenderLoop::elapsedSeconds() const {
    return _runtime.clock().RealtimeSeconds() - _startSeconds;
}

int RenderLoop::AddDrawer(Drawer drawer, int order) {
    int token = _nextToken++;
    Entry e{token, order, std::move(drawer)};
    // Finds the first entry with a higher order, so equal orders keep the order of adding: with
    // -1000, 0 and 1000 present, a new 0 goes in just before 1000.
    auto at = std::upper_bound(_drawers.begin(), _drawers.end(), order,
                               [](int o, const Entry& x) { return o < x.order; });
    _drawers.insert(at, std::move(e));
    return token;
}

void RenderLoop::RemoveDrawer(int token) {
    std::erase_if(_drawers, [token](const Entry& e) { return e.token == token; });
}

int RenderLoop::AddPointerListener(PointerListener listener) {
    int token = _nextToken++;
    _pointerListeners.emplace_back(token, std::move(listener));
    return token;
}

void RenderLoop::RemovePointerListener(int token) {
    std::erase_if(_pointerListeners, [token](const auto& p) { return p.first == token; });
}

void RenderLoop::DeliverPointers() {
    if (!_pointers.hasEvents()) return;
    // A copy, so a listener may add or remove listeners while it runs; such a change counts from
    // the next delivery.
    auto listeners = _pointerListeners;
    for (const PointerEvent& e : _pointers.TakeEvents()) {
        for (auto& [token, listener] : listeners)
            listener(e);
        if (!_options.deliverPointersToUi) continue;
        EventSystem& ui = EventSystem::Current();
        // The UI takes screen pixels; the logical screen is drawn to fill the screen.
        const Vector2 logical = _renderer ? _renderer->logicalSize() : Viewport::LogicalSize;
        // On a 540x960 screen with a 1080x1920 logical one, (540, 960) becomes (270, 480).
        const Vector2 at{e.position.x * Screen::size().x / logical.x,
                         e.position.y * Screen::size().y / logical.y};
        switch (e.phase) {
            case PointerPhase::Down:
                ui.PointerDown(e.pointerId, at);
                break;
            case PointerPhase::Drag:
                ui.PointerMove(e.pointerId, at);
                break;
            case PointerPhase::Up:
                // A press the window lost is no tap on what lies under it.
                if (e.cancelled)
                    ui.CancelAll();
                else
                    ui.PointerUp(e.pointerId, at);
                break;
            case PointerPhase::Click:
                break;  // the event system decides clicks itself
        }
    }
}

void RenderLoop::DrawFrame() {
    if (!_renderer) return;
    _renderer->BeginFrame(_options.clearColor);
    // A drawer may remove itself or others while drawing: iterate over a copy of the tokens.
    std::vector<int> tokens;
    tokens.reserve(_drawers.size());
    for (const auto& e : _drawers)
        tokens.push_back(e.token);
    for (int token : tokens) {
        auto it = std::find_if(_drawers.begin(), _drawers.end(),
                               [token](const Entry& e) { return e.token == token; });
        if (it == _drawers.end()) continue;
        // Calls a copy, because a drawer that removes itself would otherwise destroy the function
        // that is running. A drawer removed earlier in this frame was skipped above, and one added
        // now waits for the next frame.
        Drawer d = it->drawer;
        d(*_renderer);
    }
    _renderer->EndFrame();
}

void RenderLoop::PumpEvents() {
    if (!_sdl || !SDL_WasInit(SDL_INIT_VIDEO)) return;
    Viewport window = _sdl->WindowViewport();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // A lost focus comes back as false after the pointers are lifted, so it still reaches the
        // switch below.
        if (_pointerSource->Handle(e, window)) continue;
        if (e.type == SDL_QUIT) {
            _quit = true;
        } else if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    _runtime.NotifyApplicationFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    _runtime.NotifyApplicationFocus(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    _runtime.NotifyApplicationPause(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    _runtime.NotifyApplicationPause(false);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // Pointer events later in this same batch are mapped with the new size.
                    window = _sdl->WindowViewport();
                    break;
                default:
                    break;
            }
        }
    }
}

void RenderLoop::Frame() {
    PumpEvents();
    DeliverPointers();
    const bool wantShot = !_options.screenshotPath.empty() && !_captureRequested;
    double before = elapsedSeconds();
    if (wantShot && _renderer) {
        // Ask for the frame that will reach the time; on a real clock, guess by the last one.
        double next =
            before + (_runtime.clock().IsVirtual() ? _options.frameTime : _lastFrameSeconds);
        // On a virtual clock with 1/60 s frames and a shot at 1 s, the frame that starts at 59/60
        // s is the one asked for; the small margin absorbs rounding in the summed times.
        if (next + 1e-9 >= _options.screenshotAt) {
            _captureRequested = _renderer->CaptureNextFrame(_options.screenshotPath);
            if (!_captureRequested) {
                _error = "this renderer cannot save screenshots";
                _quit = true;
                return;
            }
        }
    }
    _runtime.RunFrame(_options.frameTime);
    _lastFrameSeconds = std::max(1e-4, elapsedSeconds() - before);
    // The SDL renderer writes the file inside RunFrame, so its result can be read here.
    if (_captureRequested && !_captured) {
        _captured = true;
        if (_sdl && !_sdl->lastCaptureSucceeded()) _error = _sdl->lastCaptureError();
        _quit = true;
    }
}

int RenderLoop::Run() {
    if (!Start(&_error)) {
        Log::Error("RenderLoop: " + _error);
        return 1;
    }
    double limit = _options.maxSeconds;
    // For a window, 0 stays and means no limit. An offscreen run with a shot at 5 s gets 65 s.
    if (limit <= 0.0 && _options.mode != RenderMode::Window) {
        limit = _options.screenshotPath.empty() ? UnattendedLimitSeconds
                                                : _options.screenshotAt + UnattendedLimitSeconds;
    }
    _quit = false;
    while (!_quit) {
        Frame();
        if (limit > 0.0 && elapsedSeconds() >= limit - 1e-9) break;
    }
    // Reached when the time limit or a quit came first; it turns the result into a failure.
    if (!_options.screenshotPath.empty() && !_captured && _error.empty()) {
        _error = "the loop ended before the screenshot time";
    }
    if (!_error.empty()) {
        Log::Error("RenderLoop: " + _error);
        return 1;
    }
    return 0;
}

int RunFrameLoop(Runtime& runtime, const RenderLoopOptions& options,
                 const std::function<void(RenderLoop&)>& setup) {
    RenderLoop loop(runtime, options);
    std::string error;
    if (!loop.Start(&error)) {
        Log::Error("RenderLoop: " + error);
        return 1;
    }
    if (setup) setup(loop);
    return loop.Run();
}

}  // namespace Engine
