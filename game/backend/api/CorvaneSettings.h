#pragma once
// The backend settings: service addresses, the authorisation header pair and the switches.
// Read once, on first use, from the settings asset "CorvaneSettings" (settings/
// CorvaneSettings.json under the assets), then from the same file name in the user's data
// folder (deployment data such as the header value live there, never in the repository),
// then from the environment (MIREFALL_SERVICES, MIREFALL_IDENTITY, MIREFALL_AUTH_VALUE or
// MIREFALL_AUTH_VALUE_FILE, MIREFALL_SCORE_KEY). A missing asset leaves the defaults. Giving a
// service address also switches offline mode off: an address is only given to be used.

#include <filesystem>
#include <string>
#include <string_view>

namespace Corvane::SDK {

class CorvaneSettings {
  public:
    static constexpr const char* AssetName = "CorvaneSettings";

    std::string apiUrl = "https://api.mirefall.invalid";
    std::string authKey = "XCorvaneAuthKey";
    std::string authVal;  // a secret: deployment data only
    bool useLocalGameConfig = false;
    std::string uriScheme = "mirefall";
    bool enableAnalytics = true;
    bool adsInTestMode = false;
    bool offlineMode = true;
    // Our additions: the identity service and the score upload's public key file.
    std::string identityUrl;
    std::string scoreKeyFile;
    // Where the deployment keeps the header's value, read when authVal is not given itself.
    std::string authValFile;

    std::string ApiUrl() const;
    void SetApiUrl(std::string_view url);
    const std::string& AuthHeaderKey() const { return authKey; }
    const std::string& AuthHeaderValue() const { return authVal; }
    bool UseLocalGameConfig() const { return useLocalGameConfig; }
    bool OfflineMode() const { return offlineMode; }
    bool EnableAnalytics() const { return enableAnalytics; }
    std::string IdentityUrl() const;

    // Points the game at a running service (the command line's --services).
    void UseServices(std::string_view url);

    // Members present in the file replace the current ones; false when the file exists but
    // cannot be read (logged), true when it was read or is absent.
    bool MergeFile(const std::filesystem::path& file);
    bool MergeText(std::string_view text, std::string_view source);
    void MergeEnvironment();
    void ReadAuthValueFile();

    // Loaded on first use; Install replaces it (tests, the command line).
    static CorvaneSettings& Current();
    static void Install(const CorvaneSettings& settings);
    static CorvaneSettings Load();
};

}  // namespace Corvane::SDK
