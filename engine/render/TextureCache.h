#pragma once
// The textures of one SDL renderer: sprites from the assets folder (SVG rasterised once per
// pixel size they are drawn at, PNG loaded once), rendered text pieces and the soft dot that
// particles use. A picture that cannot be loaded is logged once and then skipped. Entries not
// used for a while are dropped at the end of a frame, so sizes that animate do not pile up.

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Math.h"
#include "engine/render/Bitmap.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace Engine {

struct CachedTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
};

class TextureCache {
  public:
    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // A sprite for drawing at about pixelWidth x pixelHeight (SVG only; a PNG keeps its own
    // size), in colour or in the muted grey look. nullptr when the picture cannot be had.
    const CachedTexture* Sprite(const std::string& asset, int pixelWidth, int pixelHeight,
                                bool desaturate = false);
    // The same sprite with a tint baked into its pixels (each channel a multiple of 1/63).
    // Only while pixels are kept (KeepPixels); a missing copy is made only while `budget` is
    // above zero, and each one made takes one from it. For software drawing, where a
    // modulated copy costs several plain ones.
    const CachedTexture* Tinted(const std::string& asset, int pixelWidth, int pixelHeight,
                                bool desaturate, const uint8_t tintLevels[4], int& budget);
    void KeepPixels(bool keep) { _keepPixels = keep; }

    // The size to rasterise an SVG at for a draw of about w x h: that size, unless the picture
    // has been rasterised at many sizes lately (it is being animated); then one of a few
    // coarse steps, and the draw stretches it, so a tween does not rasterise every frame.
    std::pair<int, int> RasterSize(const std::string& asset, int pixelWidth, int pixelHeight,
                                   bool desaturate = false) const;

    // Natural size in pixels; zero when the picture cannot be had.
    Vector2 NaturalSize(const std::string& asset);

    // A texture under a caller's key (rendered text), made by `make` on a miss.
    template <typename Make>
    const CachedTexture* Keyed(const std::string& key, Make make) {
        if (auto* hit = Find(key)) return hit;
        return Insert(key, make());
    }
    // Uploads straight RGBA pixels as a blending texture; nullptr texture on failure.
    CachedTexture Upload(const Bitmap& image);

    const CachedTexture* SoftDot();

    // Drops entries unused for `maxIdleFrames` frames once the cache holds more than
    // `softLimit` of them.
    void EndFrame(int softLimit = 512, int maxIdleFrames = 120);
    size_t size() const { return _entries.size(); }

  private:
    struct Entry {
        CachedTexture texture;
        int lastUsed = 0;
        std::shared_ptr<const Bitmap> pixels;  // kept for tinted copies
    };
    Entry* SpriteEntry(const std::string& asset, int pixelWidth, int pixelHeight, bool desaturate,
                       std::string* keyOut = nullptr);
    const CachedTexture* Find(const std::string& key);
    const CachedTexture* Insert(const std::string& key, CachedTexture texture);
    // nullptr-texture entries remember failures so they are logged once.
    Entry* Load(const std::string& key, const std::string& asset, int w, int h, bool svg,
                bool desaturate);

    SDL_Renderer* _renderer;
    std::map<std::string, Entry> _entries;
    std::map<std::string, Vector2> _naturalSizes;
    std::map<std::string, std::deque<int>> _rasterFrames;  // SVG rasterisations per asset
    static constexpr int HotWindowFrames = 30;
    static constexpr int HotRasterCount = 4;
    int _frame = 0;
    bool _keepPixels = false;
};

}  // namespace Engine
