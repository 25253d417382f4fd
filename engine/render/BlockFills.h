#pragma once
// One-coloured blocks for the software renderer, in the same pixels its triangles give but
// without their cost: a triangle is blended through a scratch surface the size of its bounds,
// made afresh each time, so a full-screen backdrop or veil costs milliseconds a frame. An
// opaque block is written straight in; a translucent one is a solid picture of its size and
// colour, kept for the next frames (a few screens' worth and a few dozen at most) and copied
// pixel for pixel, which blends exactly as the triangle's scratch surface does.

#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace Engine {

class BlockFills {
  public:
    explicit BlockFills(SDL_Renderer* renderer) : _renderer(renderer) {}
    ~BlockFills();
    BlockFills(const BlockFills&) = delete;
    BlockFills& operator=(const BlockFills&) = delete;

    // Fills `block` (target pixels, already cut to the target) with the colour; the
    // renderer's clip applies. Leaves the renderer's draw blend mode at blending.
    void Fill(const SDL_Rect& block, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void EndFrame() { ++_frame; }
    size_t kept() const { return _kept.size(); }

    // Pixels of kept translucent blocks, at most.
    static constexpr int64_t BudgetPixels = 2LL * 1080 * 1920;
    // Blocks kept, at most (a small bar changing every frame must not make a long list).
    static constexpr size_t MaxKept = 64;

  private:
    struct Kept {
        int width = 0, height = 0;
        uint32_t argb = 0;
        SDL_Texture* texture = nullptr;
        int lastUsed = 0;
    };
    SDL_Texture* Solid(int width, int height, uint32_t argb);

    SDL_Renderer* _renderer;
    std::vector<Kept> _kept;
    int64_t _keptPixels = 0;
    int _frame = 0;
};

}  // namespace Engine
