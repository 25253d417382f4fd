#pragma once
// The renderer that draws: an SDL2 window (portrait, resizable, accelerated renderer, the
// logical 1080x1920 screen scaled to fit with bars) or an offscreen target (SDL's offscreen
// video driver for the event pump, the software renderer drawing into a 1080x1920 surface)
// from which any frame can be saved as PNG. Sprites come from the texture cache, text from
// the font cache laid out by TextLayout, lines, rectangles and particles as triangle meshes.
// SDL stays in the .cpp: game code includes this header without SDL's.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Bitmap.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Viewport.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace Engine {

class BlockFills;
class FontCache;
class TextureCache;
struct Mesh;

enum class RenderTarget { Window, Offscreen };

struct SdlRendererOptions {
    RenderTarget target = RenderTarget::Window;
    // Window size at start (the window is resizable and keeps the 9:16 screen inside).
    int windowWidth = 540;
    int windowHeight = 960;
    std::string title = "Mirefall";
    bool vsync = true;
};

class SdlRenderer final : public Renderer {
  public:
    // nullptr, with the reason in *error, when SDL cannot give a window or a renderer.
    static std::unique_ptr<SdlRenderer> Create(const SdlRendererOptions& options,
                                               std::string* error = nullptr);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    Vector2 MeasureText(const TextDraw& text) override;
    Vector2 SpriteSize(const std::string& sprite) override;
    bool CaptureNextFrame(const std::string& pngPath) override;

    bool isOffscreen() const { return _target == RenderTarget::Offscreen; }
    // Whether the last requested capture was written (false while one is pending).
    bool lastCaptureSucceeded() const { return _captureOk; }
    bool capturePending() const { return !_capturePath.empty(); }
    const std::string& lastCaptureError() const { return _captureError; }

    // The last finished frame, offscreen only (a window's contents are gone after present).
    std::optional<Bitmap> ReadFrame() const;

    // How window pixels map to the logical screen, for pointer events.
    Viewport WindowViewport() const;
    SDL_Window* window() const { return _window; }

    FontCache& fonts() { return *_fonts; }
    TextureCache& textures() { return *_textures; }

  protected:
    void Execute(const DrawList& frame, const std::vector<size_t>& order, Color clear) override;

  private:
    SdlRenderer();
    struct Vertex;

    Vector2 ToTarget(Vector2 logical) const;
    Vector2 SpaceToLogical(Vector2 p, DrawSpace space) const;
    float UnitsToTarget(DrawSpace space) const;

    void DrawSprite(const SpriteDraw& s);
    void DrawPolygonSprite(const SpriteDraw& s, int rasterWidth, int rasterHeight);
    void DrawText(const TextDraw& t);
    void DrawLine(const LineDraw& l);
    void DrawRect(const RectDraw& r);
    bool FillAsBlock(const RectDraw& r);
    void DrawParticles(const ParticleDraw& p);
    void DrawMesh(const Mesh& mesh, DrawSpace space, void* texture);
    std::optional<Bitmap> ReadTarget() const;
    // Layouts are kept while labels stay the same: measuring words is the costly part of text.
    const TextLayoutResult& LayoutOf(const TextDraw& t, float scale);

    RenderTarget _target = RenderTarget::Window;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Surface* _surface = nullptr;
    bool _videoStarted = false;
    std::unique_ptr<FontCache> _fonts;
    std::unique_ptr<TextureCache> _textures;
    std::unique_ptr<BlockFills> _blocks;  // software drawing only

    struct CachedLayout {
        TextLayoutResult layout;
        int lastUsed = 0;
    };
    std::unordered_map<std::string, CachedLayout> _layouts;
    int _frameNumber = 0;
    bool _software = false;
    void (*_finishFrame)() = nullptr;  // set where presenting does not finish a frame
    static constexpr int MaxTintedPerFrame = 8;
    int _tintBudget = MaxTintedPerFrame;

    Viewport _output;  // logical screen inside the target, in target pixels
    std::string _capturePath;
    bool _captureOk = false;
    std::string _captureError;
};

}  // namespace Engine
