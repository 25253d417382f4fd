/*
 * Keeps textures in one map whose string keys spell out the source, the look and, for SVGs, the
 * pixel size. A request builds its key, stamps a hit with the current frame, and on a miss loads
 * or rasterises the picture, uploads it and stores the result, even a failed one. EndFrame
 * advances the frame counter that the stamps and the animation check are measured against, and
 * evicts idle entries. Returned pointers belong to the cache and are good until their entry is
 * evicted.
 */
#include "engine/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/render/SvgRasterizer.h"

namespace Engine {
namespace {

// Just these two spellings count; a name ending in ".Svg" takes the IMG_Load path.
bool IsSvg(const std::string& asset) {
    return asset.size() >= 4 && (asset.ends_with(".svg") || asset.ends_with(".SVG"));
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer) : _renderer(renderer) {}

// Must run before the renderer is destroyed: SDL_DestroyRenderer frees the renderer's textures
// itself, which would leave these pointers dangling.
TextureCache::~TextureCache() {
    for (auto& [key, e] : _entries) {
        if (e.texture.texture) SDL_DestroyTexture(e.texture.texture);
    }
}

// A hit may hold a null texture, the mark of an earlier failure, so callers have to check the
// texture as well as the pointer.
const CachedTexture* TextureCache::Find(const std::string& key) {
    auto it = _entries.find(key);
    if (it == _entries.end()) return nullptr;
    it->second.lastUsed = _frame;
    return &it->second.texture;
}

// Takes ownership of the texture and destroys the one it replaces. The returned pointer survives
// later insertions because std::map does not move its nodes.
const CachedTexture* TextureCache::Insert(const std::string& key, CachedTexture texture) {
    auto& e = _entries[key];
    if (e.texture.texture) SDL_DestroyTexture(e.texture.texture);
    e.texture = texture;
    e.lastUsed = _frame;
    return &e.texture;
}

CachedTexture TextureCache::Upload(const Bitmap& image) {
    CachedTexture out;
    if (image.empty() || !_renderer) return out;
    // ARGB words are what the software blitters have fast paths for.
    SDL_Texture* t = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!t) {
        Log::Error(std::string("TextureCache: cannot make a texture: ") + SDL_GetError());
        return out;
    }
    // Packs R, G, B, A bytes into one word per pixel: 11 22 33 FF (hex) becomes 0xFF112233.
    std::vector<uint32_t> argb(static_cast<size_t>(image.width) * image.height);
    for (size_t i = 0; i < argb.size(); ++i) {
        const uint8_t* p = image.pixels.data() + i * 4;
        argb[i] = (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
    SDL_UpdateTexture(t, nullptr, argb.data(), image.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    out = {t, image.width, image.height};
    return out;
}

// Each failure path falls through to Insert with a null texture, so the picture is not tried again
// until that entry is evicted. The size matters to SVGs alone.
TextureCache::Entry* TextureCache::Load(const std::string& key, const std::string& asset, int w,
                                        int h, bool svg, bool desaturate) {
    auto path = AssetPaths::Resolve(asset);
    CachedTexture tex;
    std::optional<Bitmap> pixels;
    if (!path) {
        Log::Error("TextureCache: refused the picture name \"" + asset + "\"");
    } else if (svg) {
        pixels = SvgRasterizer::Rasterize(*path, w, h);
    } else {
        SDL_Surface* loaded = IMG_Load(path->c_str());
        // RGBA32 means the bytes R, G, B, A in memory on any byte order, which is what Upload
        // reads.
        SDL_Surface* rgba =
            loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (loaded) SDL_FreeSurface(loaded);
        if (!rgba) {
            Log::Error("TextureCache: cannot load " + *path + ": " + IMG_GetError());
        } else {
            Bitmap b;
            b.width = rgba->w;
            b.height = rgba->h;
            b.pixels.resize(static_cast<size_t>(b.width) * b.height * 4);
            SDL_LockSurface(rgba);
            // Copied row by row because a surface's pitch can be larger than width * 4, while
            // Bitmap rows are packed tight.
            for (int y = 0; y < b.height; ++y) {
                std::memcpy(b.pixels.data() + static_cast<size_t>(y) * b.width * 4,
                            static_cast<const uint8_t*>(rgba->pixels) +
                                static_cast<size_t>(y) * rgba->pitch,
                            static_cast<size_t>(b.width) * 4);
            }
            SDL_UnlockSurface(rgba);
            SDL_FreeSurface(rgba);
            pixels = std::move(b);
        }
    }
    if (pixels) {
        if (desaturate) {
            // Alpha is left alone. Pure red has luma 76.2, darkened to 45.7, and is stored as 46
            // in all three channels.
            for (size_t i = 0; i + 3 < pixels->pixels.size(); i += 4) {
                uint8_t* p = pixels->pixels.data() + i;
                // Luma, darkened: reads as locked or switched off.
                float l = (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) * 0.6f;
                p[0] = p[1] = p[2] = static_cast<uint8_t>(std::min(255.0f, l + 0.5f));
            }
        }
        tex = Upload(*pixels);
        // A PNG keeps its own size and is stretched to the drawn one: smooth it.
        if (!svg && tex.texture) SDL_SetTextureScaleMode(tex.texture, SDL_ScaleModeLinear);
    }
    Insert(key, tex);
    Entry& e = _entries[key];
    // Moved out only after the upload has read them. They are kept after the grey step, so a
    // tinted copy of a muted sprite starts from grey.
    if (_keepPixels && pixels && tex.texture)
        e.pixels = std::make_shared<const Bitmap>(std::move(*pixels));
    return &e;
}

TextureCache::Entry* TextureCache::SpriteEntry(const std::string& asset, int pixelWidth,
                                               int pixelHeight, bool desaturate,
                                               std::string* keyOut) {
    const bool svg = IsSvg(asset);
    std::string key;
    if (svg) {
        // Clamped before the key is built, so key and raster size agree and a size of zero becomes
        // 1. Other pictures leave the size out of the key and share one texture for all drawn
        // sizes.
        pixelWidth = std::clamp(pixelWidth, 1, 4096);
        pixelHeight = std::clamp(pixelHeight, 1, 4096);
        key = "svg:" + asset + "@" + std::to_string(pixelWidth) + "x" + std::to_string(pixelHeight);
    } else {
        key = "img:" + asset;
    }
    if (desaturate) key += ":grey";
    if (keyOut) *keyOut = key;
    if (auto it = _entries.find(key); it != _entries.end()) {
        it->second.lastUsed = _frame;
        return &it->second;
    }
    if (svg) {
        // Notes the frame of this rasterisation for RasterSize and drops those older than the
        // window: at frame 100, frame 69 goes and 70 stays.
        auto& misses = _rasterFrames[asset];
        misses.push_back(_frame);
        while (!misses.empty() && _frame - misses.front() > HotWindowFrames)
            misses.pop_front();
    }
    return Load(key, asset, pixelWidth, pixelHeight, svg, desaturate);
}

std::pair<int, int> TextureCache::RasterSize(const std::string& asset, int pixelWidth,
                                             int pixelHeight, bool desaturate) const {
    if (!IsSvg(asset)) return {pixelWidth, pixelHeight};
    // Has to match the key SpriteEntry builds, or sizes already cached would not be recognised and
    // would be stretched needlessly.
    std::string key = "svg:" + asset + "@" + std::to_string(std::clamp(pixelWidth, 1, 4096)) + "x" +
                      std::to_string(std::clamp(pixelHeight, 1, 4096));
    if (desaturate) key += ":grey";
    if (_entries.contains(key)) return {pixelWidth, pixelHeight};
    auto it = _rasterFrames.find(asset);
    // Counted afresh because the list is trimmed only when a new rasterisation is added, so it may
    // still hold old frames.
    int recent = 0;
    if (it != _rasterFrames.end()) {
        for (int f : it->second)
            recent += _frame - f <= HotWindowFrames ? 1 : 0;
    }
    if (recent < HotRasterCount) return {pixelWidth, pixelHeight};
    // Coarse steps of a fifth, on the larger side, the other side in proportion.
    const int larger = std::max(pixelWidth, pixelHeight);
    // Steps grow from 16 and are rounded up, so the result is never smaller than the larger side
    // asked for. For 18x9 the step is 20, k is 1.11 and the answer is 20x10; nearby sizes share
    // that raster.
    int step = 16;
    while (step < larger)
        step = static_cast<int>(std::ceil(step * 1.2f));
    const float k = static_cast<float>(step) / static_cast<float>(std::max(larger, 1));
    return {std::max(1, static_cast<int>(std::lround(pixelWidth * k))),
            std::max(1, static_cast<int>(std::lround(pixelHeight * k)))};
}

// Turns a remembered failure into nullptr, so callers need a single check.
const CachedTexture* TextureCache::Sprite(const std::string& asset, int pixelWidth, int pixelHeight,
                                          bool desaturate) {
    Entry* e = SpriteEntry(asset, pixelWidth, pixelHeight, desaturate);
    return e && e->texture.texture ? &e->texture : nullptr;
}

const CachedTexture* TextureCache::Tinted(const std::string& asset, int pixelWidth, int pixelHeight,
                                          bool desaturate, const uint8_t tintLevels[4],
                                          int& budget) {
    std::string key;
    Entry* base = SpriteEntry(asset, pixelWidth, pixelHeight, desaturate, &key);
    // Pixels are present only if _keepPixels was on when the base was loaded; switching it on
    // later does not fill entries already cached.
    if (!base || !base->texture.texture || !base->pixels) return nullptr;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ":tint%02x%02x%02x%02x", tintLevels[0], tintLevels[1],
                  tintLevels[2], tintLevels[3]);
    key += suffix;
    // Looked up before the budget is checked, so existing copies cost nothing, and a failed upload
    // is remembered instead of spending budget again.
    if (auto* hit = Find(key)) return hit->texture ? hit : nullptr;
    if (budget <= 0) return nullptr;
    --budget;
    Bitmap tinted = *base->pixels;
    uint32_t mul[4];
    // Spreads levels 0 to 63 over 0 to 255: 63 gives 255, which leaves the channel unchanged, and
    // 32 gives 129.
    for (int k = 0; k < 4; ++k)
        mul[k] = static_cast<uint32_t>(tintLevels[k]) * 255u / 63u;
    for (size_t i = 0; i + 3 < tinted.pixels.size(); i += 4) {
        for (int k = 0; k < 4; ++k) {
            // Adding 127 rounds to nearest: 200 * 129 / 255 gives 101. Alpha is scaled like the
            // colours.
            tinted.pixels[i + k] =
                static_cast<uint8_t>((tinted.pixels[i + k] * mul[k] + 127u) / 255u);
        }
    }
    const CachedTexture* stored = Insert(key, Upload(tinted));
    return stored->texture ? stored : nullptr;
}

// Sizes, including zero for a failure, stay here after the texture is evicted, so asking again
// does not reload the picture.
Vector2 TextureCache::NaturalSize(const std::string& asset) {
    if (auto it = _naturalSizes.find(asset); it != _naturalSizes.end()) return it->second;
    Vector2 size;
    if (auto path = AssetPaths::Resolve(asset)) {
        if (IsSvg(asset)) {
            if (auto s = SvgRasterizer::NaturalSize(*path)) size = *s;
        } else if (const CachedTexture* t = Sprite(asset, 0, 0)) {
            size = {static_cast<float>(t->width), static_cast<float>(t->height)};
        }
    }
    _naturalSizes[asset] = size;
    return size;
}

const CachedTexture* TextureCache::SoftDot() {
    return Keyed("dot:soft", [this] {
        constexpr int n = 64;
        Bitmap img;
        img.width = img.height = n;
        img.pixels.resize(n * n * 4);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                // Maps pixel centres to the range -1 to 1: x = 0 gives -0.984 and x = 63 gives
                // 0.984, so the dot is symmetric. Corners lie further than 1 from the centre and
                // clamp to alpha 0.
                float dx = (static_cast<float>(x) + 0.5f) / n * 2.0f - 1.0f;
                float dy = (static_cast<float>(y) + 0.5f) / n * 2.0f - 1.0f;
                float d = std::sqrt(dx * dx + dy * dy);
                float a = std::clamp(1.0f - d, 0.0f, 1.0f);
                a = a * a * (3.0f - 2.0f * a);  // smooth edge, bright middle
                uint8_t* p = img.pixels.data() + (y * n + x) * 4;
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
            }
        }
        return Upload(img);
    });
}

void TextureCache::EndFrame(int softLimit, int maxIdleFrames) {
    // Advances even when nothing is evicted, since idle times and the rasterisation window are
    // counted in these frames.
    ++_frame;
    if (static_cast<int>(_entries.size()) <= softLimit) return;
    for (auto it = _entries.begin(); it != _entries.end();) {
        // The soft limit starts a sweep but is no cap: entries used recently stay, however many
        // there are. With 120 idle frames, one last used at frame 10 goes at frame 131.
        if (_frame - it->second.lastUsed > maxIdleFrames) {
            if (it->second.texture.texture) SDL_DestroyTexture(it->second.texture.texture);
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Engine
