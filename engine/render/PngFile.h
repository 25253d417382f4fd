#pragma once
// Reads and writes PNG files as straight RGBA images (SDL_image), for screenshots and the
// stored reference frames of the screenshot tests.

#include <optional>
#include <string>

#include "engine/render/Bitmap.h"

namespace Engine {

class PngFile {
  public:
    // Creates missing parent folders. False, with a reason in *error, when it cannot write.
    static bool Save(const Bitmap& image, const std::string& path, std::string* error = nullptr);
    static std::optional<Bitmap> Load(const std::string& path, std::string* error = nullptr);
};

}  // namespace Engine
