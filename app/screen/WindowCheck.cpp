/*
 * Decides from environment variables alone, without starting SDL: first the chosen video driver,
 * then, on Linux, whether a display is named.
 */
#include "app/screen/WindowCheck.h"

#include <cstdlib>
#include <string_view>

namespace Mirefall {

std::string WhyNoWindow() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // A string view must not be built from null, so an unset driver becomes empty.
    const std::string_view chosen = driver ? driver : "";
    if (chosen == "offscreen" || chosen == "dummy")
        return "SDL_VIDEODRIVER=" + std::string(chosen) + " draws no window";
#if defined(__linux__)
    // kmsdrm draws straight to the screen without a display server.
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        // Set but empty counts as unset.
        return value && *value;
    };
    if (chosen != "kmsdrm" && !set("DISPLAY") && !set("WAYLAND_DISPLAY"))
        return "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
#endif
    return {};
}

}  // namespace Mirefall
