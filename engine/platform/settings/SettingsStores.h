#pragma once
// The two stored-settings stores of one install, kept in one folder: the main store, signed
// against editing ("main.prefs", key "main.key"), and the plain store ("plain.prefs"). The same
// key in both is two different entries.
//
// Game code reaches the installed pair through PlayerPrefs and PlainPrefs (PrefsFacade.h). The
// composition root (or a test, through TemporarySettings) installs a pair it owns; when nothing
// is installed, the first use opens the pair in the user's data folder and keeps it for the
// rest of the run.

#include <filesystem>
#include <memory>

#include "engine/platform/settings/SettingsStore.h"

namespace Engine {

class SettingsStores {
  public:
    static constexpr const char* MainFileName = "main.prefs";
    static constexpr const char* KeyFileName = "main.key";
    static constexpr const char* PlainFileName = "plain.prefs";

    // Default: the user's data folder.
    SettingsStores();
    explicit SettingsStores(const std::filesystem::path& folder);
    // A pair with no files (folder() is empty): it starts empty and nothing it saves is written.
    struct InMemory {};
    explicit SettingsStores(InMemory);

    SettingsStore& Main() { return _main; }
    SettingsStore& Plain() { return _plain; }
    const std::filesystem::path& folder() const { return _folder; }

    // Both stores; false when either could not be written.
    bool SaveAll();
    // Forgets every setting of both stores and saves (a lost session).
    void DeleteAll();

    static SettingsStores& Current();
    // Makes `stores` (not owned) the current pair and returns the one it replaces; nullptr goes
    // back to the default pair.
    static SettingsStores* Install(SettingsStores* stores);

  private:
    std::filesystem::path _folder;
    SettingsStore _main;
    SettingsStore _plain;
};

}  // namespace Engine
