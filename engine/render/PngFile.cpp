/*
 * Converts between Bitmap, whose pixels are tightly packed rows of four bytes in RGBA order, and
 * image files, using SDL surfaces and SDL_image. Failure shows in the return value, with a reason
 * when the caller passes an error string.
 */
#include "engine/render/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>

namespace Engine {

bool PngFile::Save(const Bitmap& image, const std::string& path, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (image.empty()) return fail("the image is empty");
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // A failure here is not reported by itself; it surfaces when the write below fails.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // The surface borrows the bitmap's pixels without copying, so the image must outlive it, and
    // freeing the surface leaves them alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image.pixels.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (!surface) return fail(SDL_GetError());
    int rc = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) return fail(std::string("cannot write ") + path + ": " + IMG_GetError());
    return true;
}

std::optional<Bitmap> PngFile::Load(const std::string& path, std::string* error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        if (error) *error = std::string("cannot read ") + path + ": " + IMG_GetError();
        return std::nullopt;
    }
    // Files may decode to other layouts, such as palettes or RGB, so everything is brought to one
    // format before copying.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) *error = SDL_GetError();
        return std::nullopt;
    }
    Bitmap image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.pixels.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may be larger than width * 4.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(
            image.pixels.data() + static_cast<size_t>(y) * rgba->w * 4,
            static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
            static_cast<size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace Engine
