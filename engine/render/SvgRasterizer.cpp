/*
 * Loads an SVG file through librsvg and either reports its natural size or renders it through
 * cairo into a Bitmap. Each public call opens the file anew, so no state is kept between calls. A
 * render goes onto a cairo image surface, which is flushed and then copied row by row while alpha
 * premultiplication is undone. The surface is freed by hand, so every return after its creation
 * must destroy it first.
 */
#include "engine/render/SvgRasterizer.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <memory>

#include "engine/core/Log.h"

namespace Engine {
namespace {

// RsvgHandle is a reference-counted GObject, so it is released with an unref and not with delete.
struct HandleDeleter {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
using HandlePtr = std::unique_ptr<RsvgHandle, HandleDeleter>;

HandlePtr Open(const std::string& path, bool logErrors) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
    if (!handle) {
        if (logErrors) {
            Log::Error("SvgRasterizer: cannot read " + path + ": " +
                       (error ? error->message : "unknown error"));
        }
        if (error) g_error_free(error);
        return nullptr;
    }
    return HandlePtr(handle);
}

// Prefers the document's own width and height. When these give no pixel size, as with percentages,
// the view box stands in: width 100% with a view box of 24 by 24 gives 24x24.
std::optional<Vector2> SizeOf(RsvgHandle* handle) {
    gdouble w = 0.0, h = 0.0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) && w > 0.0 && h > 0.0) {
        return Vector2{static_cast<float>(w), static_cast<float>(h)};
    }
    gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
    RsvgLength width, height;
    RsvgRectangle viewBox;
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height,
                                         &hasViewBox, &viewBox);
    if (hasViewBox && viewBox.width > 0.0 && viewBox.height > 0.0) {
        return Vector2{static_cast<float>(viewBox.width), static_cast<float>(viewBox.height)};
    }
    return std::nullopt;
}

}  // namespace

std::optional<Vector2> SvgRasterizer::NaturalSize(const std::string& path) {
    auto handle = Open(path, false);
    if (!handle) return std::nullopt;
    return SizeOf(handle.get());
}

std::optional<Bitmap> SvgRasterizer::Rasterize(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    auto handle = Open(path, true);
    if (!handle) return std::nullopt;

    // A new image surface starts fully transparent, so areas the document leaves uncovered come
    // out with alpha 0.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        Log::Error("SvgRasterizer: cannot make a surface for " + path);
        return std::nullopt;
    }
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)};
    GError* error = nullptr;
    bool ok = rsvg_handle_render_document(handle.get(), cr, &viewport, &error);
    cairo_destroy(cr);
    if (!ok) {
        Log::Error("SvgRasterizer: cannot draw " + path + ": " +
                   (error ? error->message : "unknown error"));
        if (error) g_error_free(error);
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    // Pending drawing must reach the memory before the pixels are read directly.
    cairo_surface_flush(surface);

    Bitmap image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Cairo may pad its rows, so the source advances by stride while the output is packed at width
    // * 4 bytes.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        uint8_t* out = image.pixels.data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            // Cairo keeps premultiplied ARGB in native words; textures want straight RGBA.
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Alpha 0 would divide by zero and 255 needs no change. Otherwise adding a / 2 rounds
            // to nearest: red 64 at alpha 128 gives (16320 + 64) / 128 = 128.
            if (a != 0 && a != 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            out[x * 4 + 0] = static_cast<uint8_t>(r > 255 ? 255 : r);
            out[x * 4 + 1] = static_cast<uint8_t>(g > 255 ? 255 : g);
            out[x * 4 + 2] = static_cast<uint8_t>(b > 255 ? 255 : b);
            out[x * 4 + 3] = static_cast<uint8_t>(a);
        }
    }
    cairo_surface_destroy(surface);
    return image;
}

}  // namespace Engine
