/*
 * Joins asset names onto one root folder, refusing names that are empty, absolute or contain a
 * ".." part. Resolve does not look at the disk, so a returned path may name no file.
 */
#include "engine/render/AssetPaths.h"

#include <cstdlib>
#include <filesystem>

namespace Engine {

std::string AssetPaths::Root() {
    if (const char* env = std::getenv("MIREFALL_ASSETS"); env && *env) return env;
#ifdef MIREFALL_SOURCE_DIR
    return std::string(MIREFALL_SOURCE_DIR) + "/assets";
#else
    return "assets";
#endif
}

std::optional<std::string> AssetPaths::Resolve(const std::string& relative) {
    if (relative.empty()) return std::nullopt;
    std::filesystem::path p(relative);
    // Joining an absolute path with `/` would drop the root altogether.
    if (p.is_absolute() || p.has_root_name()) return std::nullopt;
    // Compared part by part: "Sprites/../x.svg" is refused, while "a..b.svg" passes.
    for (const auto& part : p) {
        if (part == "..") return std::nullopt;
    }
    return (std::filesystem::path(Root()) / p).string();
}

}  // namespace Engine
