#pragma once
// Static access to the installed stored settings for game code: PlayerPrefs is the protected
// main store and PlainPrefs the plain one (see SettingsStores for how a pair is installed).
//   Engine::PlayerPrefs::SetString("Token", token);
//   Engine::PlayerPrefs::Save();
//   if (!Engine::PlainPrefs::HasKey("first_launch")) ...
// Reads answer the default for a missing key and for a key holding another type.

#include <string>
#include <string_view>

#include "engine/platform/settings/SettingsStores.h"

namespace Engine {

enum class SettingsStoreKind { Main, Plain };

template <SettingsStoreKind Kind>
class PrefsFacade {
  public:
    static SettingsStore& Store() {
        auto& stores = SettingsStores::Current();
        return Kind == SettingsStoreKind::Main ? stores.Main() : stores.Plain();
    }

    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    static bool Save() { return Store().Save(); }

    static int GetInt(std::string_view key, int defaultValue = 0) {
        return Store().GetInt(key, defaultValue);
    }
    static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
        return Store().GetFloat(key, defaultValue);
    }
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    static std::string GetString(std::string_view key, std::string_view defaultValue = "") {
        return Store().GetString(key, defaultValue);
    }
    static void SetString(std::string_view key, std::string_view value) {
        Store().SetString(key, value);
    }
    static bool GetBool(std::string_view key, bool defaultValue = false) {
        return Store().GetBool(key, defaultValue);
    }
    static void SetBool(std::string_view key, bool value) { Store().SetBool(key, value); }
};

using PlayerPrefs = PrefsFacade<SettingsStoreKind::Main>;
using PlainPrefs = PrefsFacade<SettingsStoreKind::Plain>;

}  // namespace Engine
