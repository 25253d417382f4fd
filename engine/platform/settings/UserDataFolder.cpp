/*
 * Picks the folder for the player's files, trying the environment, then the home folder, then the
 * working directory. An empty string or path means "nothing here" at every step and sends the
 * search on to the next. The result is not cached, so a changed variable takes effect at the next
 * call.
 */
#include "engine/platform/settings/UserDataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace Engine {
namespace {

// Unset and set-but-empty both come back as an empty string, so callers need one test.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::filesystem::path HomeFolder() {
    if (std::string home = Env("HOME"); !home.empty()) return home;
    // Services started without a login environment still have a passwd entry.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives a return of 0 with `found` left null, so both are checked.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir) {
        // `pw_dir` points into `buffer`; the returned path copies the text before the buffer goes.
        return found->pw_dir;
    }
    return {};
}

}  // namespace

std::filesystem::path UserDataFolder::Path() {
    if (std::string overridden = Env("MIREFALL_DATA_DIR"); !overridden.empty()) return overridden;
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
    if (std::filesystem::path xdg = Env("XDG_DATA_HOME"); !xdg.empty() && xdg.is_absolute()) {
        return xdg / "mirefall";
    }
    if (std::filesystem::path home = HomeFolder(); !home.empty()) {
        return home / ".local" / "share" / "mirefall";
    }
    // With an error code current_path does not throw; on failure it gives an empty path and the
    // fallback becomes the relative ".mirefall".
    std::error_code ec;
    std::filesystem::path fallback = std::filesystem::current_path(ec) / ".mirefall";
    Log::Warning("No home folder found; keeping user data in " + fallback.string());
    return fallback;
}

}  // namespace Engine
