#include "engine/platform/settings/TemporarySettings.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace Engine {
namespace {

// A fresh folder under the first of TMPDIR, /tmp and /var/tmp that takes one. A TMPDIR that
// is missing or unwritable is worth a warning, not the end of the run.
std::filesystem::path MakeTemporaryFolder() {
    std::vector<std::filesystem::path> candidates;
    if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir && *tmpdir) candidates.push_back(tmpdir);
    candidates.push_back("/tmp");
    candidates.push_back("/var/tmp");
    std::string tried;
    for (const auto& base : candidates) {
        std::string pattern = (base / "mirefall-settings-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            if (base != candidates.front())
                Log::Warning("Temporary settings are kept in " + pattern + ": " + tried);
            return pattern;
        }
        if (!tried.empty()) tried += "; ";
        tried += "cannot create a folder in " + base.string() + " (" + std::strerror(errno) + ")";
    }
    throw std::runtime_error("no temporary folder for the settings: " + tried);
}

}  // namespace

TemporarySettings::TemporarySettings() {
    _folder = MakeTemporaryFolder();
    _stores = std::make_unique<SettingsStores>(_folder);
    _previous = SettingsStores::Install(_stores.get());
}

TemporarySettings::~TemporarySettings() {
    SettingsStores::Install(_previous);
    _stores.reset();
    std::error_code ec;
    std::filesystem::remove_all(_folder, ec);
}

void TemporarySettings::Reopen() {
    _stores.reset();
    _stores = std::make_unique<SettingsStores>(_folder);
    SettingsStores::Install(_stores.get());
}

}  // namespace Engine
