#pragma once
// One persistent key-value store of ints, bools, floats and strings, the engine's "stored
// settings". Values live in memory; Save() writes them to the store's file atomically (and the
// destructor saves what is still unsaved). Each key holds one value of one type: setting a key
// with another type replaces it, and reading a key as a type it does not hold answers the
// default, exactly as a missing key does (GetInt of a string key gives the default).
//
// A Signed store carries an HMAC-SHA256 of its content under the install key (InstallKey), so
// edits made outside the game are detected. A file that is corrupt or fails its check is set
// aside (renamed "<file>.corrupt-<time>") with a warning and the store starts empty; loading
// never throws. So is a file over MaxFileBytes. Values are never logged. Used from the main loop
// only.
//
// File: a header line "MIREFALL-SETTINGS 1 PLAIN" or "MIREFALL-SETTINGS 1 HMAC-SHA256 <hex>",
// then a JSON object {"key": {"type": "int"|"bool"|"float"|"string", "value": ...}}. The MAC
// covers the line "MIREFALL-SETTINGS 1 HMAC-SHA256\n" followed by the JSON text byte for byte.
// Non-finite floats are written as the strings "NaN", "Infinity" and "-Infinity".
//
// A store made with InMemory has no file: it starts empty and Save() keeps nothing beyond the run.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/platform/settings/InstallKey.h"

namespace Engine {

enum class SettingsProtection { Plain, Signed };

class SettingsStore {
  public:
    // Far above what the game stores; a larger file is refused as corrupt without reading it,
    // and Save() refuses to write one.
    static constexpr size_t MaxFileBytes = 4 << 20;

    // `keyFile` is used by a Signed store only; it is read or created here.
    SettingsStore(std::filesystem::path file, SettingsProtection protection,
                  std::filesystem::path keyFile = {});
    struct InMemory {};
    SettingsStore(InMemory, SettingsProtection protection);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Returns false (and logs the reason) when the file could not be written; the values stay
    // in memory and the file keeps what it had.
    bool Save();

    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetFloat(std::string_view key, float value);
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    // Keys and strings must be valid UTF-8; anything else is refused with an error logged.
    void SetString(std::string_view key, std::string_view value);
    bool GetBool(std::string_view key, bool defaultValue = false) const;
    void SetBool(std::string_view key, bool value);

    // Empty for a store in memory.
    const std::filesystem::path& file() const { return _file; }
    bool inMemory() const { return _inMemory; }
    SettingsProtection protection() const { return _protection; }
    size_t Count() const { return _values.size(); }
    bool HasUnsavedChanges() const { return _dirty; }

  private:
    using Value = std::variant<int, bool, float, std::string>;

    template <typename T>
    std::optional<T> Get(std::string_view key) const;
    void Put(std::string_view key, Value value);
    void Load();
    void Discard(std::string_view reason);
    std::string Mac(std::string_view payload) const;

    std::filesystem::path _file;
    SettingsProtection _protection;
    bool _inMemory = false;
    std::optional<InstallKey::Bytes> _key;
    std::map<std::string, Value, std::less<>> _values;
    bool _dirty = false;
};

}  // namespace Engine
