#pragma once
// The drawing interface game code talks to. A frame is BeginFrame, any number of Draw calls
// (sprites, texts, lines, rectangles, particles) and EndFrame, which sorts the frame's
// commands (DrawList) and hands them to the implementation: the SDL renderer draws them into
// a window or an offscreen surface, the null renderer keeps them for inspection in headless
// runs. The world is seen through camera(); the canvas is the logical 1080x1920 screen.

#include <string>

#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/DrawList.h"

namespace Engine {

class Renderer {
  public:
    virtual ~Renderer() = default;

    void BeginFrame(Color clearColor = Color::black());
    void Draw(SpriteDraw sprite) { _frame.Add(std::move(sprite)); }
    void Draw(TextDraw text) { _frame.Add(std::move(text)); }
    void Draw(LineDraw line) { _frame.Add(std::move(line)); }
    void Draw(RectDraw rect) { _frame.Add(std::move(rect)); }
    void Draw(ParticleDraw particles) { _frame.Add(particles); }
    void EndFrame();

    Camera& camera() { return _camera; }
    const Camera& camera() const { return _camera; }
    Vector2 logicalSize() const { return _camera.screenSize; }
    // Frames finished so far.
    int frameCount() const { return _frameCount; }
    // The commands of the frame being built, or of the last finished one between frames.
    const DrawList& frame() const { return _frame; }

    // Size of a label's laid-out text in its space's units.
    virtual Vector2 MeasureText(const TextDraw& text) = 0;
    // Natural size of a picture in pixels; zero when unknown or not loadable.
    virtual Vector2 SpriteSize(const std::string& sprite) = 0;
    // Saves the next finished frame as a PNG; false when this renderer cannot.
    virtual bool CaptureNextFrame(const std::string& pngPath) {
        (void)pngPath;
        return false;
    }

  protected:
    virtual void Execute(const DrawList& frame, const std::vector<size_t>& order,
                         Color clearColor) = 0;

  private:
    Camera _camera{5.0f, {1080.0f, 1920.0f}};
    DrawList _frame;
    Color _clear = Color::black();
    int _frameCount = 0;
};

}  // namespace Engine
