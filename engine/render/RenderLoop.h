#pragma once
// Runs a Runtime's frame loop with drawing: in a window (real frames until the window is
// closed), offscreen (software renderer, fixed frame time, as fast as the CPU allows) or
// headless (the null renderer). Each frame it pumps SDL's events into the pointer queue and
// the runtime's pause and quit notices, runs the runtime's frame, and in the runtime's render
// hook lets every registered drawer submit draw commands. It can save the frame at a given
// time as PNG and stop, which is what `--screenshot out.png --at SECONDS` asks for.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/PointerInput.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"

namespace Engine {

class Runtime;
class SdlPointerSource;

enum class RenderMode { Window, Offscreen, Headless };

struct RenderLoopOptions {
    RenderMode mode = RenderMode::Window;
    // Saved once the loop has run `screenshotAt` seconds; the loop then ends. Empty: none.
    std::string screenshotPath;
    double screenshotAt = 0.0;
    // Frame time for offscreen and headless frames (and for a window on a virtual clock).
    double frameTime = 1.0 / 60.0;
    // Ends the loop after this many seconds; 0: a window runs until closed, the other modes
    // until the screenshot is taken (or 60 s without one).
    double maxSeconds = 0.0;
    Color clearColor = Color::black();
    SdlRendererOptions window;
    // Draws the scene's sprites, lines and particles (WorldDrawer) and every canvas
    // (UiDrawer), before and after the other drawers.
    bool drawWorld = true;
    bool drawUi = true;
    // Hands pointer events to the UI's event system each frame, before the frame runs.
    bool deliverPointersToUi = true;
};

class RenderLoop {
  public:
    using Drawer = std::function<void(Renderer&)>;

    RenderLoop(Runtime& runtime, RenderLoopOptions options);
    ~RenderLoop();
    RenderLoop(const RenderLoop&) = delete;
    RenderLoop& operator=(const RenderLoop&) = delete;

    // The loop that is running or set up, if any.
    static RenderLoop* Current();

    // Makes the renderer. False, with the reason in *error, when SDL cannot give one.
    bool Start(std::string* error = nullptr);
    // Start (if needed), then frames until done. 0 on success; 1 when the renderer could not
    // start or the screenshot could not be written.
    int Run();
    // Ends Run after the current frame.
    void Quit() { _quit = true; }

    // Drawers run in ascending `order`, then in the order they were added; a token removes.
    // The UI drawer has order UiDrawOrder.
    int AddDrawer(Drawer drawer, int order = 0);
    void RemoveDrawer(int token);
    static constexpr int WorldDrawOrder = -1000;
    static constexpr int UiDrawOrder = 1000;

    // Sees every pointer event of a frame (before the UI gets it); a token removes.
    using PointerListener = std::function<void(const PointerEvent&)>;
    int AddPointerListener(PointerListener listener);
    void RemovePointerListener(int token);

    Renderer* renderer() { return _renderer.get(); }
    PointerInput& pointers() { return _pointers; }
    const RenderLoopOptions& options() const { return _options; }
    double elapsedSeconds() const;
    const std::string& error() const { return _error; }

  private:
    struct Entry {
        int token;
        int order;
        Drawer drawer;
    };
    void Frame();
    void PumpEvents();
    void DrawFrame();
    void DeliverPointers();

    Runtime& _runtime;
    RenderLoopOptions _options;
    std::unique_ptr<Renderer> _renderer;
    SdlRenderer* _sdl = nullptr;
    PointerInput _pointers;
    std::unique_ptr<SdlPointerSource> _pointerSource;
    std::vector<Entry> _drawers;
    std::vector<std::pair<int, PointerListener>> _pointerListeners;
    int _nextToken = 1;
    double _startSeconds = 0.0;
    double _lastFrameSeconds = 0.0;
    bool _quit = false;
    bool _captureRequested = false;
    bool _captured = false;
    std::string _error;
    RenderLoop* _previous = nullptr;
};

// The app's entry: runs `runtime` with drawing as the options say, after `setup` has had the
// loop (to add drawers). Returns Run's result.
int RunFrameLoop(Runtime& runtime, const RenderLoopOptions& options,
                 const std::function<void(RenderLoop&)>& setup = {});

}  // namespace Engine
