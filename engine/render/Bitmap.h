#pragma once
// A picture in memory: straight (not premultiplied) RGBA bytes, rows top to bottom. The form
// rasterised SVGs, loaded PNGs and captured frames share before they become textures or
// files, and what tests compare.

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4: r, g, b, a

    bool empty() const { return width <= 0 || height <= 0; }
    const uint8_t* At(int x, int y) const {
        return pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4;
    }
};

// How far two frames of one size are apart, for screenshot checks within a tolerance.
struct BitmapDifference {
    double meanAbsolute = 0.0;    // over every channel, 0..255
    double differingShare = 0.0;  // share of pixels where some channel differs by more than
                                  // the threshold
    int maxChannel = 0;
    bool sameSize = false;
};

BitmapDifference CompareBitmaps(const Bitmap& a, const Bitmap& b, int threshold = 24);

}  // namespace Engine
