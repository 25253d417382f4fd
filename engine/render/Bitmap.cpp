/*
 * Measures in one pass over the bytes how far two bitmaps are apart. Pairs that cannot be compared
 * get the largest possible difference, so a tolerance check on them fails.
 */
#include "engine/render/Bitmap.h"

#include <algorithm>
#include <cstdlib>

namespace Engine {

BitmapDifference CompareBitmaps(const Bitmap& a, const Bitmap& b, int threshold) {
    BitmapDifference d;
    d.sameSize = a.width == b.width && a.height == b.height && !a.empty() &&
                 a.pixels.size() == b.pixels.size();
    // Two empty bitmaps land here too and count as different.
    if (!d.sameSize) {
        d.meanAbsolute = 255.0;
        d.differingShare = 1.0;
        d.maxChannel = 255;
        return d;
    }
    uint64_t sum = 0;
    size_t differing = 0;
    const size_t count = a.pixels.size() / 4;
    for (size_t i = 0; i < count; ++i) {
        int worst = 0;
        for (size_t c = 0; c < 4; ++c) {
            int diff = std::abs(int(a.pixels[i * 4 + c]) - int(b.pixels[i * 4 + c]));
            sum += static_cast<uint64_t>(diff);
            worst = std::max(worst, diff);
        }
        d.maxChannel = std::max(d.maxChannel, worst);
        // A pixel counts once, by its worst channel, alpha included. With a threshold of 24,
        // differences of 10, 0, 0 and 30 add 40 to the sum and mark the pixel; a worst of exactly
        // 24 does not.
        if (worst > threshold) ++differing;
    }
    d.meanAbsolute = static_cast<double>(sum) / static_cast<double>(count * 4);
    d.differingShare = static_cast<double>(differing) / static_cast<double>(count);
    return d;
}

}  // namespace Engine
