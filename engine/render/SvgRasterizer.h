#pragma once
// Turns an SVG file into pixels at a requested size with librsvg. The document is fitted into
// the size as its own aspect rules say (centred, uniformly scaled by default), so a sprite
// rasterised at the size it is drawn stays sharp. No SDL: the texture cache uploads the result.

#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Bitmap.h"

namespace Engine {

class SvgRasterizer {
  public:
    // Natural size in pixels (its width and height, or its view box); nullopt when the file
    // cannot be read as SVG.
    static std::optional<Vector2> NaturalSize(const std::string& path);
    // nullopt (and a logged error) when the file cannot be read or the size is not positive.
    static std::optional<Bitmap> Rasterize(const std::string& path, int width, int height);
};

}  // namespace Engine
