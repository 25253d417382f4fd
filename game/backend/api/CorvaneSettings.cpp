/*
 * Builds the settings by laying sources over the built-in defaults, each later source replacing
 * only the members it gives. Load merges the asset file, the user's file and the environment in
 * that order, and reads the value file last, since only then is it settled which file to read and
 * whether it is needed. Current loads on first use into one process-wide slot. Install replaces
 * the object in that slot and destroys the former one, so a reference from Current must not be
 * kept across it.
 */
#include "game/backend/api/CorvaneSettings.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/platform/settings/UserDataFolder.h"

namespace Corvane::SDK {

namespace {
std::unique_ptr<CorvaneSettings>& Slot() {
    static std::unique_ptr<CorvaneSettings> settings;
    return settings;
}

std::string WithoutTrailingSlash(std::string_view url) {
    std::string out(url);
    if (!out.empty() && out.back() == '/') out.pop_back();
    return out;
}

// An absent key or a JSON null leaves the member as the earlier source set it. A value of the
// wrong type makes get throw, which MergeText catches.
template <class T>
void Take(const nlohmann::json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it != j.end() && !it->is_null()) out = it->get<T>();
}
}  // namespace

std::string CorvaneSettings::ApiUrl() const {
    return WithoutTrailingSlash(apiUrl);
}
void CorvaneSettings::SetApiUrl(std::string_view url) {
    apiUrl = WithoutTrailingSlash(url);
}
// Without an identity address of its own, identity requests go to the API address.
std::string CorvaneSettings::IdentityUrl() const {
    return WithoutTrailingSlash(identityUrl.empty() ? apiUrl : identityUrl);
}

void CorvaneSettings::UseServices(std::string_view url) {
    SetApiUrl(url);
    offlineMode = false;
}

bool CorvaneSettings::MergeText(std::string_view text, std::string_view source) {
    // The false argument turns parse exceptions off, so broken text comes back as a discarded
    // value and is tested below.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Engine::Log::Error("CorvaneSettings: " + std::string(source) + " is not a JSON object");
        return false;
    }
    // Members are taken in this order, and one of the wrong type ends the merge: those before it
    // keep their new values, those after it their old ones.
    try {
        Take(j, "apiUrl", apiUrl);
        Take(j, "authKey", authKey);
        Take(j, "authVal", authVal);
        Take(j, "useLocalGameConfig", useLocalGameConfig);
        Take(j, "uriScheme", uriScheme);
        Take(j, "enableAnalytics", enableAnalytics);
        Take(j, "adsInTestMode", adsInTestMode);
        Take(j, "offlineMode", offlineMode);
        Take(j, "identityUrl", identityUrl);
        Take(j, "scoreKeyFile", scoreKeyFile);
        Take(j, "authValFile", authValFile);
    } catch (const nlohmann::json::exception& e) {
        Engine::Log::Error("CorvaneSettings: " + std::string(source) + ": " + e.what());
        return false;
    }
    return true;
}

bool CorvaneSettings::MergeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return true;
    std::stringstream text;
    text << in.rdbuf();
    return MergeText(text.str(), file.string());
}

// A variable that is set but empty counts as unset. A service address goes through UseServices, so
// it also overrules an offlineMode of true from either file.
void CorvaneSettings::MergeEnvironment() {
    if (const char* v = std::getenv("MIREFALL_SERVICES"); v && *v) UseServices(v);
    if (const char* v = std::getenv("MIREFALL_IDENTITY"); v && *v) identityUrl = v;
    if (const char* v = std::getenv("MIREFALL_AUTH_VALUE_FILE"); v && *v) authValFile = v;
    if (const char* v = std::getenv("MIREFALL_AUTH_VALUE"); v && *v) authVal = v;
    if (const char* v = std::getenv("MIREFALL_SCORE_KEY"); v && *v) scoreKeyFile = v;
}

void CorvaneSettings::ReadAuthValueFile() {
    // A value given directly, by a file or the environment, wins over the value file.
    if (authValFile.empty() || !authVal.empty()) return;
    std::ifstream in(authValFile, std::ios::binary);
    if (!in) {
        Engine::Log::Error("CorvaneSettings: the authorisation value file cannot be read");
        return;
    }
    std::getline(in, authVal);
    // Only the first line is used, and getline has dropped just its line feed. A carriage return
    // left by a Windows line ending would otherwise become part of the header value.
    while (!authVal.empty() && (authVal.back() == '\r' || authVal.back() == ' '))
        authVal.pop_back();
}

CorvaneSettings CorvaneSettings::Load() {
    CorvaneSettings s;
    std::string file = std::string(AssetName) + ".json";
    s.MergeFile(std::filesystem::path(Engine::AssetPaths::Root()) / "settings" / file);
    s.MergeFile(Engine::UserDataFolder::Path() / file);
    s.MergeEnvironment();
    s.ReadAuthValueFile();
    return s;
}

CorvaneSettings& CorvaneSettings::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<CorvaneSettings>(Load());
    return *slot;
}

void CorvaneSettings::Install(const CorvaneSettings& settings) {
    Slot() = std::make_unique<CorvaneSettings>(settings);
}

}  // namespace Corvane::SDK
