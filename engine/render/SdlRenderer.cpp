/*
 * Carries out a sorted list of draw commands with SDL. Create sets up either a window or an
 * offscreen surface; from then on Execute runs once per frame: it measures the target, clears it,
 * draws the commands under their clips, ends the caches' frame, writes a requested screenshot and
 * presents the window. Positions pass through two steps, from world or canvas to logical pixels
 * with y up, then to target pixels with y down. Sprites and text are mostly copied from cached
 * textures, while other shapes become triangle meshes. Several branches ask whether drawing is in
 * software, where plain copies are much cheaper than tinted ones.
 */
#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/BlockFills.h"
#include "engine/render/FontCache.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PngFile.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextureCache.h"

namespace Engine {
namespace {

SDL_Color ToSdl(Color c) {
    return {Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), Color::ToByte(c.a)};
}

// Vertex buffers reused between draws; one renderer draws at a time on the main thread.
std::vector<SDL_Vertex>& VertexBuffer() {
    static std::vector<SDL_Vertex> buffer;
    return buffer;
}

// Under the offscreen video driver a GL window is a pbuffer, and swapping a pbuffer does
// nothing: no frame is ever finished, so a software GL keeps queueing frame after frame (with
// the textures they use) and the process grows by hundreds of megabytes within seconds, while
// frames stall for whole seconds when the queue is finally drained. Finishing each frame
// there keeps one frame alive, as a real display's swap does.
using FinishFrame = void (*)();
FinishFrame FrameFinisher(const SDL_RendererInfo& info) {
    const char* video = SDL_GetCurrentVideoDriver();
    if (!video || std::strcmp(video, "offscreen") != 0) return nullptr;
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0 || !info.name) return nullptr;
    if (std::strncmp(info.name, "opengl", 6) != 0) return nullptr;  // opengl, opengles, opengles2
    return reinterpret_cast<FinishFrame>(SDL_GL_GetProcAddress("glFinish"));
}

}  // namespace

SdlRenderer::SdlRenderer() = default;

std::unique_ptr<SdlRenderer> SdlRenderer::Create(const SdlRendererOptions& options,
                                                 std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<SdlRenderer> {
        if (error) *error = why;
        Log::Error("SdlRenderer: " + why);
        return nullptr;
    };
    // From here on every failure returns through fail and drops r; the destructor checks each
    // handle for null, so a half-built renderer releases just what it had made.
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->_target = options.target;
    const Vector2 logical = Viewport::LogicalSize;

    if (options.target == RenderTarget::Offscreen) {
        // The offscreen driver gives an event pump without a display; drawing goes to our own
        // surface through the software renderer, so nothing depends on a window's pixels.
        if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        // A failure is only noted here: the surface and the software renderer work without a video
        // driver. The flag tells the destructor whether there is a subsystem start to undo.
        r->_videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        r->_surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(logical.x),
                                                     static_cast<int>(logical.y), 32,
                                                     SDL_PIXELFORMAT_ARGB8888);
        if (!r->_surface)
            return fail(std::string("cannot make the offscreen surface: ") + SDL_GetError());
        r->_renderer = SDL_CreateSoftwareRenderer(r->_surface);
        if (!r->_renderer)
            return fail(std::string("cannot make the software renderer: ") + SDL_GetError());
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return fail(std::string("cannot start video: ") + SDL_GetError());
        }
        r->_videoStarted = true;
        r->_window =
            SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(options.windowWidth, 90), std::max(options.windowHeight, 160),
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!r->_window) return fail(std::string("cannot open a window: ") + SDL_GetError());
        SDL_SetWindowMinimumSize(r->_window, 90, 160);
        Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        r->_renderer = SDL_CreateRenderer(r->_window, -1, flags);
        if (!r->_renderer) {
            Log::Warning(std::string("SdlRenderer: no accelerated renderer (") + SDL_GetError() +
                         "), drawing in software");
            r->_renderer = SDL_CreateRenderer(r->_window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!r->_renderer) return fail(std::string("cannot make a renderer: ") + SDL_GetError());
    }
    SDL_SetRenderDrawBlendMode(r->_renderer, SDL_BLENDMODE_BLEND);
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        Log::Warning(std::string("SdlRenderer: no PNG support: ") + IMG_GetError());
    }
    r->_fonts = std::make_unique<FontCache>();
    r->_textures = std::make_unique<TextureCache>(r->_renderer);
    SDL_RendererInfo info{};
    // Asks the renderer itself, since a window may have ended up with the software fallback above.
    // The answer decides about block fills, baked tints and how lines are built.
    if (SDL_GetRendererInfo(r->_renderer, &info) == 0) {
        r->_software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    r->_textures->KeepPixels(r->_software);
    if (r->_software) r->_blocks = std::make_unique<BlockFills>(r->_renderer);
    if (r->_window) r->_finishFrame = FrameFinisher(info);
    r->_output = Viewport(logical);
    return r;
}

SdlRenderer::~SdlRenderer() {
    // Destroying an SDL renderer frees its textures as well, so the caches let go of theirs first;
    // the renderer in turn goes before the window or surface it draws to.
    _blocks.reset();
    _textures.reset();
    _fonts.reset();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    if (_surface) SDL_FreeSurface(_surface);
    // No IMG_Quit: the image library is process-wide and other renderers may still load.
    if (_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Viewport SdlRenderer::WindowViewport() const {
    if (!_window) return Viewport(Viewport::LogicalSize);
    int w = 0, h = 0;
    // Window size, not output size: SDL reports the mouse in window units, and on a high-density
    // display the output can have more pixels than that. Execute uses the output size for drawing.
    SDL_GetWindowSize(_window, &w, &h);
    return Viewport({static_cast<float>(w), static_cast<float>(h)});
}

// Turns y over, since logical y grows upwards and target y downwards. With a 540x960 target, scale
// 0.5 and no bars, logical (100, 1900) lands on (50, 10).
Vector2 SdlRenderer::ToTarget(Vector2 p) const {
    const Rect& pl = _output.placement();
    const float s = _output.scale();
    return {pl.x + p.x * s, pl.y + (_output.logicalSize().y - p.y) * s};
}

Vector2 SdlRenderer::SpaceToLogical(Vector2 p, DrawSpace space) const {
    return space == DrawSpace::World ? camera().WorldToScreenPoint(p).xy() : p;
}

float SdlRenderer::UnitsToTarget(DrawSpace space) const {
    return (space == DrawSpace::World ? camera().pixelsPerUnit() : 1.0f) * _output.scale();
}

// Lays the text out at logical scale and divides back into the label's own units. The window's
// scale is left out, so the answer does not change when the window is resized.
Vector2 SdlRenderer::MeasureText(const TextDraw& text) {
    float scale = text.space == DrawSpace::World ? camera().pixelsPerUnit() : 1.0f;
    auto layout = TextLayout::Layout(text, *_fonts, scale);
    return {layout.width / scale, layout.height / scale};
}

Vector2 SdlRenderer::SpriteSize(const std::string& sprite) {
    return _textures->NaturalSize(sprite);
}

// Just notes the wish; Execute saves the file at the end of the next frame. A second call before
// that replaces the path.
bool SdlRenderer::CaptureNextFrame(const std::string& pngPath) {
    if (pngPath.empty()) return false;
    _capturePath = pngPath;
    _captureOk = false;
    _captureError.clear();
    return true;
}

void SdlRenderer::Execute(const DrawList& frame, const std::vector<size_t>& order, Color clear) {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(_renderer, &ow, &oh);
    _output = Viewport({static_cast<float>(ow), static_cast<float>(oh)});

    // The last frame may have ended with a command's clip set, which would cut the fill of the
    // logical screen below.
    SDL_RenderSetClipRect(_renderer, nullptr);
    const Rect& pl = _output.placement();
    SDL_Rect screen{static_cast<int>(std::lround(pl.x)), static_cast<int>(std::lround(pl.y)),
                    static_cast<int>(std::lround(pl.width)),
                    static_cast<int>(std::lround(pl.height))};
    SDL_Color c = ToSdl(clear);
    // True when the logical screen covers the whole target. On a 1080x2400 target with the screen
    // at y 240 and 1920 high it is false, and the strips of 240 above and below stay black.
    if (screen.x <= 0 && screen.y <= 0 && screen.w >= ow && screen.h >= oh) {
        SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, 255);
        SDL_RenderClear(_renderer);
    } else {
        // Bars black, the logical screen in the clear colour.
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
        SDL_RenderClear(_renderer);
        SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, 255);
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(_renderer, &screen);
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderSetClipRect(_renderer, &screen);
    bool clipped = false;

    for (size_t i : order) {
        const DrawClip clip = DrawList::ClipOf(frame.commands()[i]);
        if (clip.enabled) {
            const DrawSpace space = DrawList::SpaceOf(frame.commands()[i]);
            // Upper-left and lower-right corner of the clip in target pixels. Once rounded and cut
            // to the logical screen, edges at 100.4 and 200.6 give a clip from 100 to 201, so 101
            // pixels wide.
            Vector2 a = ToTarget(SpaceToLogical({clip.rect.x, clip.rect.yMax()}, space));
            Vector2 b = ToTarget(SpaceToLogical({clip.rect.xMax(), clip.rect.y}, space));
            int x0 = std::max(screen.x, static_cast<int>(std::lround(std::min(a.x, b.x))));
            int y0 = std::max(screen.y, static_cast<int>(std::lround(std::min(a.y, b.y))));
            int x1 =
                std::min(screen.x + screen.w, static_cast<int>(std::lround(std::max(a.x, b.x))));
            int y1 =
                std::min(screen.y + screen.h, static_cast<int>(std::lround(std::max(a.y, b.y))));
            // Leaves before the SDL clip or the clipped flag is touched, so both still agree for
            // the next command.
            if (x1 <= x0 || y1 <= y0) continue;  // nothing of it can show
            SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
            SDL_RenderSetClipRect(_renderer, &r);
            clipped = true;
        } else if (clipped) {
            SDL_RenderSetClipRect(_renderer, &screen);
            clipped = false;
        }
        std::visit(
            [this](const auto& cmd) {
                using T = std::decay_t<decltype(cmd)>;
                if constexpr (std::is_same_v<T, SpriteDraw>)
                    DrawSprite(cmd);
                else if constexpr (std::is_same_v<T, TextDraw>)
                    DrawText(cmd);
                else if constexpr (std::is_same_v<T, LineDraw>)
                    DrawLine(cmd);
                else if constexpr (std::is_same_v<T, RectDraw>)
                    DrawRect(cmd);
                else
                    DrawParticles(cmd);
            },
            frame.commands()[i]);
    }
    _textures->EndFrame();
    if (_blocks) _blocks->EndFrame();
    _tintBudget = MaxTintedPerFrame;
    ++_frameNumber;
    // Up to 512 layouts nothing is dropped. Above that, those unused for more than 120 frames go:
    // at frame 1000 one last used in frame 879 is dropped and one from 880 stays.
    if (_layouts.size() > 512) {
        std::erase_if(_layouts,
                      [this](const auto& kv) { return _frameNumber - kv.second.lastUsed > 120; });
    }

    // Done before presenting, because SDL leaves the back buffer undefined afterwards.
    if (!_capturePath.empty()) {
        std::string path;
        // Emptying the member makes the request good for one frame, even if saving fails.
        path.swap(_capturePath);
        auto image = ReadTarget();
        if (!image) {
            _captureOk = false;
            _captureError = std::string("cannot read the frame: ") + SDL_GetError();
        } else {
            _captureOk = PngFile::Save(*image, path, &_captureError);
        }
        if (!_captureOk) Log::Error("SdlRenderer: screenshot failed: " + _captureError);
    }
    if (_window) {
        SDL_RenderPresent(_renderer);
        if (_finishFrame) _finishFrame();
    }
}

std::optional<Bitmap> SdlRenderer::ReadTarget() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    if (w <= 0 || h <= 0) return std::nullopt;
    Bitmap image;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<size_t>(w) * h * 4);
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(),
                             w * 4) != 0) {
        return std::nullopt;
    }
    // The frame is opaque wherever it was drawn; a PNG with holes would look broken.
    for (size_t i = 3; i < image.pixels.size(); i += 4)
        image.pixels[i] = 255;
    return image;
}

std::optional<Bitmap> SdlRenderer::ReadFrame() const {
    // A window's pixels are undefined once presented, so between frames just the offscreen surface
    // can be read.
    if (!_surface) return std::nullopt;
    return ReadTarget();
}

// Works in three steps: the drawn size in whole target pixels, then the size at which the whole
// picture has to be rasterised so that its uv part fits that, then the copy of the part. Sprites
// with a fill polygon leave after the second step and go through a mesh.
void SdlRenderer::DrawSprite(const SpriteDraw& s) {
    // An empty uv must stop here, as its size is a divisor below.
    if (s.sprite.empty() || s.tint.a <= 0.0f || s.uv.width <= 0.0f || s.uv.height <= 0.0f) return;
    const float k = UnitsToTarget(s.space);
    float w = std::fabs(s.size.x) * k;
    float h = std::fabs(s.size.y) * k;
    if (w < 0.5f || h < 0.5f) return;
    Vector2 pivot = ToTarget(SpaceToLogical(s.position, s.space));
    // Whole pixels throughout: a picture rasterised at exactly the drawn size is copied
    // without scaling, which is what keeps the software renderer fast and the edges sharp.
    const float left = std::round(pivot.x - s.pivot.x * w);
    // The pivot is measured from the bottom but target y grows down: with the pivot at the bottom
    // edge (0), at target y 500 and 100 pixels high, the top is 400.
    const float top = std::round(pivot.y - (1.0f - s.pivot.y) * h);
    const int iw = std::max(1, static_cast<int>(std::lround(w)));
    const int ih = std::max(1, static_cast<int>(std::lround(h)));
    // Size of the whole picture when a part is drawn: half of it (uv width 0.5) drawn 100 wide
    // asks for a picture 200 wide.
    const int exactW =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(iw) / s.uv.width)));
    const int exactH =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(ih) / s.uv.height)));
    const auto [rw, rh] = _textures->RasterSize(s.sprite, exactW, exactH, s.desaturate);
    if (!s.fillPolygon.empty()) {
        DrawPolygonSprite(s, rw, rh);
        return;
    }
    const CachedTexture* tex = nullptr;
    bool baked = false;
    if (_software && s.tint != Color::white()) {
        // The software renderer's modulating copy is several times slower than a plain one:
        // reuse a copy with the tint baked in, making a few new ones per frame at most.
        uint8_t levels[4];
        const float c[4] = {s.tint.r, s.tint.g, s.tint.b, s.tint.a};
        // 64 steps a channel, so close tints share one copy: an alpha of 0.5 gives 31.5, rounded
        // to 32.
        for (int k = 0; k < 4; ++k)
            levels[k] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(c[k]) * 63.0f));
        tex = _textures->Tinted(s.sprite, rw, rh, s.desaturate, levels, _tintBudget);
        baked = tex != nullptr;
    }
    if (!tex) tex = _textures->Sprite(s.sprite, rw, rh, s.desaturate);
    if (!tex) return;

    // uv counts from the bottom, picture rows from the top: uv y 0 with height 0.25 in a 200-pixel
    // picture is the part that starts at row 150 and is 50 high.
    SDL_Rect src{static_cast<int>(std::lround(s.uv.x * tex->width)),
                 static_cast<int>(std::lround((1.0f - s.uv.y - s.uv.height) * tex->height)),
                 std::max(1, static_cast<int>(std::lround(s.uv.width * tex->width))),
                 std::max(1, static_cast<int>(std::lround(s.uv.height * tex->height)))};
    // Rasterised at the drawn size: copy pixel for pixel. Otherwise (a PNG, or a coarse step
    // while the size animates) stretch to the drawn size.
    const bool oneToOne = tex->width == exactW && tex->height == exactH;
    if (oneToOne) {
        src.w = std::min(src.w, iw);
        src.h = std::min(src.h, ih);
    }
    const float dw = oneToOne ? static_cast<float>(src.w) : static_cast<float>(iw);
    const float dh = oneToOne ? static_cast<float>(src.h) : static_cast<float>(ih);
    SDL_FRect dst{left, top, dw, dh};
    // Relative to dst and taken from the unrounded pivot, so the sprite turns about its true
    // pivot.
    SDL_FPoint center{pivot.x - left, pivot.y - top};
    int flip = SDL_FLIP_NONE;
    // A negative size mirrors as well, so together with the flip flag it cancels out.
    if (s.flipX != (s.size.x < 0.0f)) flip |= SDL_FLIP_HORIZONTAL;
    if (s.flipY != (s.size.y < 0.0f)) flip |= SDL_FLIP_VERTICAL;
    SDL_Color tint = baked ? SDL_Color{255, 255, 255, 255} : ToSdl(s.tint);
    // Cached textures keep the modulation of their last draw, so it is set each time, to white for
    // a baked copy.
    SDL_SetTextureColorMod(tex->texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(tex->texture, tint.a);
    if (s.rotation == 0.0f && flip == SDL_FLIP_NONE) {
        // The software renderer's rotating path copies through a scratch surface: keep it for
        // the sprites that need it.
        SDL_RenderCopyF(_renderer, tex->texture, &src, &dst);
    } else {
        // SDL turns clockwise for positive angles; the minus makes a positive rotation
        // counter-clockwise.
        SDL_RenderCopyExF(_renderer, tex->texture, &src, &dst, -s.rotation, &center,
                          static_cast<SDL_RendererFlip>(flip));
    }
}

// Draws the part of a sprite inside fillPolygon, whose points run from 0 to 1 across the drawn
// rectangle. Each point gives both a position about the pivot and a place in the picture, so the
// image stays put while the polygon changes shape.
void SdlRenderer::DrawPolygonSprite(const SpriteDraw& s, int rasterWidth, int rasterHeight) {
    const std::vector<Vector2>& polygon = s.fillPolygon;
    if (polygon.size() < 3) return;
    const CachedTexture* tex = _textures->Sprite(s.sprite, rasterWidth, rasterHeight, s.desaturate);
    if (!tex) return;
    Mesh mesh;
    const Vector2 size{std::fabs(s.size.x), std::fabs(s.size.y)};
    for (Vector2 p : polygon) {
        // The fill's unit square maps onto the drawn part (uv) of the picture.
        Vector2 local{(p.x - s.pivot.x) * size.x, (p.y - s.pivot.y) * size.y};
        if (s.rotation != 0.0f) local = RotateZ(local, s.rotation);
        float u = s.uv.x + p.x * s.uv.width;
        float v = s.uv.y + p.y * s.uv.height;
        if (s.flipX) u = 1.0f - u;
        if (s.flipY) v = 1.0f - v;
        mesh.vertices.push_back({s.position + local, s.tint, {u, 1.0f - v}});
    }
    // A fan from the first point: five points give 0-1-2, 0-2-3 and 0-3-4. It fills the outline
    // correctly as long as the first point sees all the others, as in a convex polygon.
    for (int i = 1; i + 1 < static_cast<int>(polygon.size()); ++i) {
        mesh.indices.insert(mesh.indices.end(), {0, i, i + 1});
    }
    // The tint is already in the vertices; modulation left from an earlier draw would be applied
    // on top.
    SDL_SetTextureColorMod(tex->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex->texture, 255);
    DrawMesh(mesh, s.space, tex->texture);
}

void SdlRenderer::DrawText(const TextDraw& t) {
    if (t.text.empty() || t.color.a <= 0.0f) return;
    const float k = UnitsToTarget(t.space);
    const TextLayoutResult& layout = LayoutOf(t, k);
    // Layout coordinates are target pixels counted right and down from the rectangle's upper-left
    // corner, which origin holds.
    Vector2 origin = ToTarget(SpaceToLogical({t.rect.x, t.rect.yMax()}, t.space));
    const float blockW = std::max(layout.width, 1e-3f);
    const float blockH = std::max(layout.height, 1e-3f);
    // The gradient spans the whole block, not each piece: in a block 200 wide, a piece from 50 to
    // 100 runs from u 0.25 to 0.5.
    auto cornerAt = [&](float x, float y) {
        if (!t.gradient) return t.color;
        float u = (x - layout.left) / blockW;
        float v = 1.0f - (y - layout.top) / blockH;
        return t.color * MeshBuilder::CornerColor(t.corners, Mathf::Clamp01(u), Mathf::Clamp01(v));
    };
    for (const auto& piece : layout.pieces) {
        TTF_Font* font = _fonts->Get(piece.style);
        if (!font) continue;
        // Plain labels are rendered in their colour so the copy needs no modulation (the
        // software renderer's modulating blit is several times slower); gradients tint white.
        SDL_Color ink = t.gradient ? SDL_Color{255, 255, 255, 255} : ToSdl(t.color);
        // Alpha is left to the copy below and is not in the key, so a label that fades reuses one
        // texture.
        ink.a = 255;
        std::string key = "txt:" + std::to_string(reinterpret_cast<uintptr_t>(font)) + ":" +
                          std::to_string((ink.r << 16) | (ink.g << 8) | ink.b) + ":" + piece.text;
        const CachedTexture* tex = _textures->Keyed(key, [&] {
            CachedTexture out;
            SDL_Surface* surface = TTF_RenderUTF8_Blended(font, piece.text.c_str(), ink);
            if (!surface) return out;
            out.texture = SDL_CreateTextureFromSurface(_renderer, surface);
            out.width = surface->w;
            out.height = surface->h;
            SDL_FreeSurface(surface);
            if (out.texture) SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
            return out;
        });
        if (!tex || !tex->texture) continue;
        // Fonts open at whole pixel sizes; stretch to the exact size asked.
        float px = static_cast<float>(std::max(1L, std::lround(piece.style.size)));
        // A size of 20.4 opens the font at 20, so f is 1.02 and a texture 100 wide is drawn 102
        // wide.
        float f = piece.style.size / px;
        float x0 = piece.x, y0 = piece.y;
        float x1 = x0 + tex->width * f, y1 = y0 + tex->height * f;
        if (!t.gradient) {
            SDL_SetTextureAlphaMod(tex->texture, ToSdl(t.color).a);
            SDL_FRect dst{std::round(origin.x + x0), std::round(origin.y + y0), x1 - x0, y1 - y0};
            SDL_RenderCopyF(_renderer, tex->texture, nullptr, &dst);
            continue;
        }
        SDL_SetTextureColorMod(tex->texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex->texture, 255);
        SDL_Vertex v[4] = {
            {{origin.x + x0, origin.y + y0}, ToSdl(cornerAt(x0, y0)), {0, 0}},
            {{origin.x + x1, origin.y + y0}, ToSdl(cornerAt(x1, y0)), {1, 0}},
            {{origin.x + x0, origin.y + y1}, ToSdl(cornerAt(x0, y1)), {0, 1}},
            {{origin.x + x1, origin.y + y1}, ToSdl(cornerAt(x1, y1)), {1, 1}},
        };
        const int idx[6] = {0, 1, 2, 1, 3, 2};
        SDL_RenderGeometry(_renderer, tex->texture, v, 4, idx, 6);
    }
}

// Returns a cached layout, made on first use. The key has to name every field the layout depends
// on, or a changed label would keep its old one; position and colour are left out so that a moving
// or fading label finds the same entry.
const TextLayoutResult& SdlRenderer::LayoutOf(const TextDraw& t, float scale) {
    std::string key;
    key.reserve(t.text.size() + t.font.size() + 64);
    key += t.text;
    // Separates text and font, so the text ab with font c differs from the text a with font bc.
    key += '\x1f';
    key += t.font;
    char buf[160];
    // %g keeps six significant digits, so values that differ beyond those share a layout.
    std::snprintf(buf, sizeof buf, "|%g|%d|%g|%g|%d|%d|%d|%d|%g|%g", t.fontSize, t.bold ? 1 : 0,
                  t.rect.width, t.rect.height, static_cast<int>(t.alignH),
                  static_cast<int>(t.alignV), t.richText ? 1 : 0, t.wrap ? 1 : 0, t.lineSpacing,
                  scale);
    key += buf;
    auto it = _layouts.find(key);
    if (it == _layouts.end()) {
        it =
            _layouts.emplace(std::move(key), CachedLayout{TextLayout::Layout(t, *_fonts, scale), 0})
                .first;
    }
    it->second.lastUsed = _frameNumber;
    return it->second.layout;
}

// Maps vertices from the given space to target pixels and leaves the indices as they are, because
// vertex order is kept. A null texture draws the vertex colours alone.
void SdlRenderer::DrawMesh(const Mesh& mesh, DrawSpace space, void* texture) {
    if (mesh.indices.empty()) return;
    auto& verts = VertexBuffer();
    verts.resize(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const MeshVertex& m = mesh.vertices[i];
        Vector2 p = ToTarget(SpaceToLogical(m.position, space));
        verts[i] = {{p.x, p.y}, ToSdl(m.color), {m.uv.x, m.uv.y}};
    }
    SDL_RenderGeometry(_renderer, static_cast<SDL_Texture*>(texture), verts.data(),
                       static_cast<int>(verts.size()), mesh.indices.data(),
                       static_cast<int>(mesh.indices.size()));
}

void SdlRenderer::DrawLine(const LineDraw& l) {
    if (l.points.empty()) return;
    Mesh mesh;
    MeshBuilder::AppendPolyline(mesh, l.points, l.width, l.startColor, l.endColor, l.roundCaps,
                                UnitsToTarget(l.space), _software);
    DrawMesh(mesh, l.space, nullptr);
}

// A square, one-coloured rectangle is a block fill in software drawing, in the pixels its two
// triangles would cover: from the floor of one edge to before the floor of the other.
bool SdlRenderer::FillAsBlock(const RectDraw& r) {
    // False sends the caller on to the mesh, which handles round corners, outlines and differing
    // corner colours.
    if (!_blocks || r.cornerRadius > 0.0f || r.outlineWidth > 0.0f) return false;
    if (r.rect.width <= 0.0f || r.rect.height <= 0.0f) return false;
    for (const Color& corner : r.corners)
        if (corner != r.corners[0]) return false;
    const Vector2 a = ToTarget(SpaceToLogical({r.rect.x, r.rect.yMax()}, r.space));
    const Vector2 b = ToTarget(SpaceToLogical({r.rect.xMax(), r.rect.y}, r.space));
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(_renderer, &ow, &oh);
    // What lies outside the target is never seen; cutting it keeps the block small.
    auto pixel = [](float v, int size) {
        // The inner clamp comes before the cast, since turning a float beyond int's range into an
        // int is undefined. On a width of 1080, -50.7 gives 0, 12.8 gives 12 and 5000 gives 1080,
        // so edges at 12.8 and 20.3 fill pixels 12 to 19.
        return std::clamp(static_cast<int>(std::floor(std::clamp(v, -1.0f, 1.0e7f))), 0, size);
    };
    const int x0 = pixel(std::min(a.x, b.x), ow), x1 = pixel(std::max(a.x, b.x), ow);
    const int y0 = pixel(std::min(a.y, b.y), oh), y1 = pixel(std::max(a.y, b.y), oh);
    const SDL_Color c = ToSdl(r.corners[0]);
    _blocks->Fill({x0, y0, x1 - x0, y1 - y0}, c.r, c.g, c.b, c.a);
    return true;
}

void SdlRenderer::DrawRect(const RectDraw& r) {
    if (FillAsBlock(r)) return;
    Mesh mesh;
    MeshBuilder::AppendRect(mesh, r.rect, r.corners, r.cornerRadius, r.outlineWidth,
                            UnitsToTarget(r.space));
    DrawMesh(mesh, r.space, nullptr);
}

void SdlRenderer::DrawParticles(const ParticleDraw& p) {
    if (!p.system || p.system->particleCount() == 0) return;
    const CachedTexture* tex =
        p.sprite.empty() ? _textures->SoftDot() : _textures->Sprite(p.sprite, 64, 64);
    if (!tex) return;
    Mesh mesh;
    // Four corners and two triangles a particle. All go into one mesh, so the system is drawn in
    // one call with one texture.
    mesh.vertices.reserve(p.system->particles().size() * 4);
    mesh.indices.reserve(p.system->particles().size() * 6);
    for (const Particle& particle : p.system->particles()) {
        float size = p.system->SizeOf(particle);
        if (size <= 0.0f) continue;
        MeshBuilder::AppendQuad(mesh, p.system->DrawPositionOf(particle), {size, size},
                                particle.rotation, p.system->ColorOf(particle) * p.tint);
    }
    DrawMesh(mesh, p.space, tex->texture);
}

}  // namespace Engine
