/*
 * Draws one-coloured blocks by two routes: opaque ones as a direct fill, translucent ones by
 * copying a solid texture from a small cache. Solid finds or makes that texture and stamps it with
 * the current frame number, which EndFrame must advance for the eviction order to mean anything.
 */
#include "engine/render/BlockFills.h"

#include <SDL.h>

#include <algorithm>

namespace Engine {

// Destroying an SDL renderer frees its textures as well, so this object must go before the
// renderer does.
BlockFills::~BlockFills() {
    for (Kept& k : _kept)
        SDL_DestroyTexture(k.texture);
}

void BlockFills::Fill(const SDL_Rect& block, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (block.w <= 0 || block.h <= 0 || a == 0) return;
    if (a == 255) {
        SDL_SetRenderDrawColor(_renderer, r, g, b, 255);
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(_renderer, &block);
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
        return;
    }
    // Packed to match SDL_PIXELFORMAT_ARGB8888: red at alpha 128 becomes 0x80FF0000.
    const uint32_t argb = (uint32_t{a} << 24) | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
    if (SDL_Texture* solid = Solid(block.w, block.h, argb))
        SDL_RenderCopy(_renderer, solid, nullptr, &block);
}

// A kept texture serves only its exact size and colour, so a fading veil takes a new entry for
// each alpha value.
SDL_Texture* BlockFills::Solid(int width, int height, uint32_t argb) {
    for (Kept& k : _kept) {
        if (k.width == width && k.height == height && k.argb == argb) {
            k.lastUsed = _frame;
            return k.texture;
        }
    }
    const int64_t pixels = static_cast<int64_t>(width) * height;
    // Checked before evicting, since a block over the whole budget would empty the cache and still
    // not fit. The budget is 4,147,200 pixels: two blocks of 1080 x 1920 fill it, and a third
    // pushes out the oldest.
    if (pixels > BudgetPixels) return nullptr;
    // Least recently used first; a texture still queued for this frame is finished by SDL
    // before it goes.
    while (!_kept.empty() && (_keptPixels + pixels > BudgetPixels || _kept.size() >= MaxKept)) {
        auto oldest =
            std::min_element(_kept.begin(), _kept.end(),
                             [](const Kept& x, const Kept& y) { return x.lastUsed < y.lastUsed; });
        _keptPixels -= static_cast<int64_t>(oldest->width) * oldest->height;
        SDL_DestroyTexture(oldest->texture);
        _kept.erase(oldest);
    }
    SDL_Texture* texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture) return nullptr;
    void* data = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &data, &pitch) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    // `pitch` is in bytes and may be larger than width * 4, so each row's start is worked out from
    // it.
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(data) + y * pitch);
        std::fill(row, row + width, argb);
    }
    SDL_UnlockTexture(texture);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Recorded only once every step that can fail is past, which keeps `_keptPixels` equal to the
    // sum over `_kept`.
    _kept.push_back({width, height, argb, texture, _frame});
    _keptPixels += pixels;
    return texture;
}

}  // namespace Engine
