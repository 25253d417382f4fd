/*
 * Keeps typed settings in a map and moves them to and from one text file. The constructor gets the
 * key if the store is signed and then loads; the setters change only the map and mark it dirty,
 * and Save or the destructor writes the file. Load and Save mirror each other: Save builds the
 * JSON, signs it and puts the header in front, while Load checks header and signature before it
 * parses the JSON. A file that fails any step goes through Discard, which leaves the store empty.
 */
#include "engine/platform/settings/SettingsStore.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/settings/AtomicFile.h"

namespace Engine {
namespace {

using Json = nlohmann::json;

// Save, Load and Mac all build on these words, so changing one makes existing files fail to load.
// None may contain a space, because the header is split at spaces.
constexpr std::string_view Magic = "MIREFALL-SETTINGS";
constexpr std::string_view Version = "1";
constexpr std::string_view PlainTag = "PLAIN";
constexpr std::string_view SignedTag = "HMAC-SHA256";

// dump() throws on text that is not valid UTF-8. Testing keys and strings as they come in keeps
// one bad value from making every later Save fail.
bool IsValidUtf8(std::string_view text) {
    try {
        (void)Json(std::string(text)).dump();
        return true;
    } catch (const Json::exception&) {
        return false;
    }
}

// Splits at each single space and keeps empty words, so "A  B" gives three words and a trailing
// space adds an empty one; Load's exact word counts then refuse such a header. The words are views
// into line, whose text must outlive them.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t start = 0;
    while (start <= line.size()) {
        size_t end = line.find(' ', start);
        if (end == std::string_view::npos) end = line.size();
        words.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// JSON has no number for these values, and the library would write null, which DecodeFloat
// refuses. Widening a finite float to double is exact, so the cast back on loading restores the
// same float.
Json EncodeFloat(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return static_cast<double>(value);
}

std::optional<float> DecodeFloat(const Json& value) {
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text == "NaN") return std::nanf("");
        if (text == "Infinity") return INFINITY;
        if (text == "-Infinity") return -INFINITY;
        return std::nullopt;
    }
    if (!value.is_number()) return std::nullopt;
    double d = value.get<double>();
    // Written as a negated test so that NaN fails it as well. A double beyond FLT_MAX has to be
    // refused before the cast, which is undefined for values out of range.
    if (!(std::fabs(d) <= FLT_MAX)) return std::nullopt;
    return static_cast<float>(d);
}

// The parser stores non-negative whole numbers as unsigned and negative ones as signed, so each
// kind gets its own 64-bit range check before narrowing: 2147483648 is refused, -2147483648 is
// accepted. A number written as 3.0 is a float to the parser and is refused too.
std::optional<int> DecodeInt(const Json& value) {
    if (value.is_number_unsigned()) {
        auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT_MAX)) return std::nullopt;
        return static_cast<int>(u);
    }
    if (!value.is_number_integer()) return std::nullopt;
    auto i = value.get<std::int64_t>();
    if (i < INT_MIN || i > INT_MAX) return std::nullopt;
    return static_cast<int>(i);
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file, SettingsProtection protection,
                             std::filesystem::path keyFile)
    : _file(std::move(file)), _protection(protection) {
    try {
        // The key must be in place before Load, which needs it to check the signature. A plain
        // store never touches the key file.
        if (_protection == SettingsProtection::Signed) _key = InstallKey::LoadOrCreate(keyFile);
        Load();
    } catch (const std::exception& e) {
        // Nothing in loading may take the game down; the store just starts empty.
        _values.clear();
        Log::Error("Stored settings " + _file.string() + " could not be loaded: " + e.what());
    }
}

// No key is loaded even for a signed store, since Save returns before it would need one.
SettingsStore::SettingsStore(InMemory, SettingsProtection protection)
    : _protection(protection), _inMemory(true) {}

SettingsStore::~SettingsStore() {
    // Saving comes before the wipe because signing needs the key. A failure here is only logged,
    // and the unsaved values are lost with the store.
    if (_dirty) Save();
    if (_key) OPENSSL_cleanse(_key->data(), _key->size());
}

bool SettingsStore::HasKey(std::string_view key) const {
    return _values.contains(key);
}

void SettingsStore::DeleteKey(std::string_view key) {
    // The map's std::less<> lets it search by string_view without building a string. Deleting a
    // key that is not there leaves the store unchanged and not dirty.
    if (auto it = _values.find(key); it != _values.end()) {
        _values.erase(it);
        _dirty = true;
    }
}

// Only memory is cleared here; the file keeps its entries until the next save writes an empty
// object.
void SettingsStore::DeleteAll() {
    _values.clear();
    _dirty = true;
}

// T has to be one of the types in Value. Nothing is converted: an int 3 read as a float yields
// nothing, and the caller's default is used.
template <typename T>
std::optional<T> SettingsStore::Get(std::string_view key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    if (const T* value = std::get_if<T>(&it->second)) return *value;
    return std::nullopt;
}

// All setters end here. The whole variant is replaced, so a key may change type, and the store
// becomes dirty even if the new value equals the old one.
void SettingsStore::Put(std::string_view key, Value value) {
    if (!IsValidUtf8(key)) {
        Log::Error("Stored settings: a key that is not valid UTF-8 was refused");
        return;
    }
    auto it = _values.find(key);
    if (it == _values.end()) {
        _values.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
    _dirty = true;
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    return Get<int>(key).value_or(defaultValue);
}

void SettingsStore::SetInt(std::string_view key, int value) {
    // Naming the type picks the variant member outright instead of leaving it to conversion rules;
    // the other setters do the same.
    Put(key, Value(std::in_place_type<int>, value));
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
    return Get<float>(key).value_or(defaultValue);
}

void SettingsStore::SetFloat(std::string_view key, float value) {
    Put(key, Value(std::in_place_type<float>, value));
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    if (auto value = Get<std::string>(key)) return std::move(*value);
    return std::string(defaultValue);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    if (!IsValidUtf8(value)) {
        Log::Error("Stored settings: the value for \"" + std::string(key) +
                   "\" is not valid UTF-8 and was refused");
        return;
    }
    // The type must be named here: a string_view does not convert to std::string implicitly, so
    // the variant could not choose it by itself.
    Put(key, Value(std::in_place_type<std::string>, value));
}

bool SettingsStore::GetBool(std::string_view key, bool defaultValue) const {
    return Get<bool>(key).value_or(defaultValue);
}

void SettingsStore::SetBool(std::string_view key, bool value) {
    Put(key, Value(std::in_place_type<bool>, value));
}

// Signs the header words together with the payload, so the signature is bound to this format and
// version as well as to the content. _key must be set, which both callers check first. The result
// is 64 lowercase hex digits.
std::string SettingsStore::Mac(std::string_view payload) const {
    std::string signedText =
        std::string(Magic) + " " + std::string(Version) + " " + std::string(SignedTag) + "\n";
    signedText += payload;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), _key->data(), static_cast<int>(_key->size()),
         reinterpret_cast<const unsigned char*>(signedText.data()), signedText.size(), digest,
         &length);
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += Digits[digest[i] >> 4];
        hex += Digits[digest[i] & 15];
    }
    return hex;
}

// Leaves _dirty alone, so a store that was discarded and never changed afterwards does not write a
// new file when it is destroyed.
void SettingsStore::Discard(std::string_view reason) {
    _values.clear();
    std::filesystem::path aside = AtomicFile::SetAside(_file);
    Log::Warning("Stored settings " + _file.string() + " " + std::string(reason) + "; " +
                 (aside.empty() ? std::string("it could not be set aside")
                                : "set aside as " + aside.string()) +
                 "; starting empty");
}

// Entries are gathered in a local map and moved into the store at the very end, so one bad entry
// cannot leave the store half filled.
void SettingsStore::Load() {
    std::string text, error;
    switch (AtomicFile::Read(_file, text, error, MaxFileBytes)) {
        case AtomicFile::ReadResult::Missing:
            // A first run has no file yet; that is a normal empty store, with no warning.
            return;
        case AtomicFile::ReadResult::TooLarge:
            return Discard("are corrupt (" + error + ")");
        case AtomicFile::ReadResult::Failed:
            return Discard("could not be read (" + error + ")");
        case AtomicFile::ReadResult::Ok:
            break;
    }

    size_t newline = text.find('\n');
    if (newline == std::string::npos) return Discard("are corrupt (no header line)");
    // The payload is everything after the first line end, byte for byte, since the signature was
    // made over exactly those bytes.
    std::string_view payload = std::string_view(text).substr(newline + 1);
    std::vector<std::string_view> header = Words(std::string_view(text).substr(0, newline));
    if (header.size() < 3 || header[0] != Magic) return Discard("are corrupt (bad header)");
    // Checked ahead of the signature, so a file of another version is reported as such and not as
    // damaged.
    if (header[1] != Version) return Discard("have an unknown format version");

    if (_protection == SettingsProtection::Signed) {
        // A plain file is refused here; otherwise removing the signature from the header would be
        // enough to skip the check.
        if (header.size() != 4 || header[2] != SignedTag) {
            return Discard("failed the integrity check (not signed)");
        }
        if (!_key) return Discard("cannot be checked without the settings key");
        std::string expected = Mac(payload);
        // The lengths must match first, because CRYPTO_memcmp reads the same number of bytes from
        // both sides. Its running time does not depend on where they differ.
        if (header[3].size() != expected.size() ||
            CRYPTO_memcmp(header[3].data(), expected.data(), expected.size()) != 0) {
            return Discard("failed the integrity check");
        }
    } else if (header.size() != 3 || header[2] != PlainTag) {
        return Discard("are corrupt (bad header)");
    }

    // With exceptions off, bad JSON comes back as a discarded value, which is tested next.
    Json root = Json::parse(payload, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded() || !root.is_object()) return Discard("are corrupt (bad JSON)");

    std::map<std::string, Value, std::less<>> values;
    for (const auto& [key, entry] : root.items()) {
        // Each entry must hold exactly "type" and "value"; an extra member condemns the whole
        // file, as does an unknown type or a value that does not fit its type.
        if (!entry.is_object() || entry.size() != 2 || !entry.contains("type") ||
            !entry.contains("value") || !entry["type"].is_string()) {
            return Discard("are corrupt (bad entry)");
        }
        const std::string& type = entry["type"].get_ref<const std::string&>();
        const Json& value = entry["value"];
        if (type == "int") {
            auto i = DecodeInt(value);
            if (!i) return Discard("are corrupt (bad int)");
            values.emplace(key, Value(std::in_place_type<int>, *i));
        } else if (type == "bool" && value.is_boolean()) {
            values.emplace(key, Value(std::in_place_type<bool>, value.get<bool>()));
        } else if (type == "float") {
            auto f = DecodeFloat(value);
            if (!f) return Discard("are corrupt (bad float)");
            values.emplace(key, Value(std::in_place_type<float>, *f));
        } else if (type == "string" && value.is_string()) {
            values.emplace(key, Value(std::in_place_type<std::string>, value.get<std::string>()));
        } else {
            return Discard("are corrupt (bad entry)");
        }
    }
    // _dirty stays false, since memory now matches the file.
    _values = std::move(values);
}

bool SettingsStore::Save() {
    // Clearing the flag lets HasUnsavedChanges answer the same way as after a save to disk.
    if (_inMemory) {
        _dirty = false;
        return true;
    }
    std::string error;
    try {
        // Without a key nothing is written, so a signed store never leaves an unsigned file
        // behind.
        if (_protection == SettingsProtection::Signed && !_key) {
            error = "there is no settings key";
        } else {
            Json root = Json::object();
            for (const auto& [key, value] : _values) {
                Json entry;
                // The cases follow the order of types in Value: int, bool, float, then string as
                // the default. Changing that order means changing this switch too.
                switch (value.index()) {
                    case 0:
                        entry = {{"type", "int"}, {"value", std::get<int>(value)}};
                        break;
                    case 1:
                        entry = {{"type", "bool"}, {"value", std::get<bool>(value)}};
                        break;
                    case 2:
                        entry = {{"type", "float"}, {"value", EncodeFloat(std::get<float>(value))}};
                        break;
                    default:
                        entry = {{"type", "string"}, {"value", std::get<std::string>(value)}};
                        break;
                }
                root[key] = std::move(entry);
            }
            // The final line end is part of the signed text, so it has to be added before Mac
            // runs.
            std::string payload = root.dump(2) + "\n";
            std::string header = std::string(Magic) + " " + std::string(Version) + " ";
            header += _protection == SettingsProtection::Signed
                          ? std::string(SignedTag) + " " + Mac(payload)
                          : std::string(PlainTag);
            // The header contains no line end, so Load's cut at the first one gives back this same
            // payload.
            std::string text = header + "\n" + payload;
            // The header counts towards the size, and Load applies the same limit to the whole
            // file, so whatever is written here is small enough to be read again.
            if (text.size() > MaxFileBytes)
                error = std::to_string(text.size()) + " bytes would be more than the " +
                        std::to_string(MaxFileBytes) + " a store may hold";
            // Owner-only: the main store holds the game token.
            else if (AtomicFile::Write(_file, text, 0600, error)) {
                // Cleared only after the write succeeded; on failure the store stays dirty, and a
                // later Save or the destructor tries again.
                _dirty = false;
                return true;
            }
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    // The missing key, the size limit, a failed write and an exception all arrive here with their
    // reason in error.
    Log::Error("Stored settings could not be saved to " + _file.string() + ": " + error);
    return false;
}

}  // namespace Engine
