/*
 * Locates the assets folder and loads whole files as text, reporting failures through a reason
 * string instead of an exception.
 */
#include "common/records/DataFiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace Corvane::Core {

std::filesystem::path AssetsRoot() {
    // A variable that is set but empty counts as unset; otherwise paths would resolve against the
    // working directory.
    if (const char* env = std::getenv("MIREFALL_ASSETS"); env && *env) return env;
    return std::filesystem::path(MIREFALL_SOURCE_DIR) / "assets";
}

std::filesystem::path DataFilePath(std::string_view name) {
    return AssetsRoot() / "data" / std::string(name);
}

std::optional<std::string> ReadTextFile(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    // Some platforms let a stream open a folder, so this is tested first. With the error_code
    // overload a missing file gives false instead of throwing, and the open below reports it.
    if (std::filesystem::is_directory(file, ec)) {
        error = file.string() + ": is a folder, not a file";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot open (" + std::strerror(errno) + ")";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = file.string() + ": read failed";
        return std::nullopt;
    }
    return text.str();
}

}  // namespace Corvane::Core
