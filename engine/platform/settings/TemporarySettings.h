#pragma once
// For tests and headless runs: a pair of stored-settings stores in a fresh temporary folder,
// installed as the current pair for as long as this object lives. On destruction the previous pair
// comes back and the folder is removed. Reopen() closes and reopens the stores on the same folder,
// as a restart of the game would. The folder goes under TMPDIR, or /tmp or /var/tmp when that is
// missing or unwritable; with none of them the constructor throws std::runtime_error saying so.

#include <filesystem>
#include <memory>

#include "engine/platform/settings/SettingsStores.h"

namespace Engine {

class TemporarySettings {
  public:
    TemporarySettings();
    ~TemporarySettings();
    TemporarySettings(const TemporarySettings&) = delete;
    TemporarySettings& operator=(const TemporarySettings&) = delete;

    const std::filesystem::path& folder() const { return _folder; }
    SettingsStores& stores() { return *_stores; }
    void Reopen();

  private:
    std::filesystem::path _folder;
    std::unique_ptr<SettingsStores> _stores;
    SettingsStores* _previous = nullptr;
};

}  // namespace Engine
