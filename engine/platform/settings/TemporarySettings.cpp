#include "engine/platform/settings/TemporarySettings.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>

namespace Engine {

TemporarySettings::TemporarySettings() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mirefall-settings-XXXXXX");
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    _folder = pattern;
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
