#include "engine/core/AssetPaths.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iterator>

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
    if (p.is_absolute() || p.has_root_name()) return std::nullopt;
    for (const auto& part : p) {
        if (part == "..") return std::nullopt;
    }
    std::filesystem::path full = std::filesystem::path(Root()) / p;
    // Authored tables name resources "Sprites/..." while the folders on disk are lower case;
    // the top folder of a resource name is matched regardless of case.
    if (!std::filesystem::exists(full)) {
        std::string top = p.begin()->string();
        std::string lower = top;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower != top) {
            std::filesystem::path alt = std::filesystem::path(Root()) / lower;
            for (auto it = std::next(p.begin()); it != p.end(); ++it)
                alt /= *it;
            if (std::filesystem::exists(alt)) full = alt;
        }
    }
    return full.string();
}

}  // namespace Engine
