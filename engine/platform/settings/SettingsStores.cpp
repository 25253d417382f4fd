/*
 * Opens the main and plain stores over one folder, saves or clears them as a pair, and hands out
 * the current pair. The installed pointer is a plain global that owns nothing, so whoever installs
 * a pair must put the previous one back before destroying its own.
 */
#include "engine/platform/settings/SettingsStores.h"

#include "engine/core/Log.h"
#include "engine/platform/settings/UserDataFolder.h"

namespace Engine {
namespace {

SettingsStores* g_installed = nullptr;

}  // namespace

SettingsStores::SettingsStores() : SettingsStores(UserDataFolder::Path()) {}

SettingsStores::SettingsStores(const std::filesystem::path& folder)
    : _folder(folder),
      _main(folder / MainFileName, SettingsProtection::Signed, folder / KeyFileName),
      _plain(folder / PlainFileName, SettingsProtection::Plain) {}

SettingsStores::SettingsStores(InMemory)
    : _main(SettingsStore::InMemory{}, SettingsProtection::Signed),
      _plain(SettingsStore::InMemory{}, SettingsProtection::Plain) {}

bool SettingsStores::SaveAll() {
    // Both saves run before the results are joined; `_main.Save() && _plain.Save()` would skip the
    // plain store whenever the main one failed.
    bool main = _main.Save();
    bool plain = _plain.Save();
    return main && plain;
}

void SettingsStores::DeleteAll() {
    _main.DeleteAll();
    _plain.DeleteAll();
    SaveAll();
}

SettingsStores& SettingsStores::Current() {
    if (g_installed) return *g_installed;
    // The log outlives this pair, so the save at exit can still report.
    (void)Log::ConsoleLevel();
    // Built only when a call finds nothing installed, so installing a pair before the first use
    // keeps this one from being opened.
    static SettingsStores fallback;
    return fallback;
}

SettingsStores* SettingsStores::Install(SettingsStores* stores) {
    SettingsStores* previous = g_installed;
    g_installed = stores;
    return previous;
}

}  // namespace Engine
