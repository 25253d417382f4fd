/*
 * Brings up the device side of the game in two stages and then serves small platform requests.
 * Awake does the immediate work: bridge, data folder, key, graphics level and crash reporting.
 * Start launches the IeStart coroutine, which adds the online components, prepares the integrity
 * value, waits for Firebase and finally sets Initialized. Later calls such as OpenAppStore and
 * GetConnection use the bridge that Awake has put in place.
 */
#include "game/device/CorvaneSdk.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/AssetPaths.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/settings/AtomicFile.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "engine/platform/settings/SettingsStores.h"
#include "game/account/AccountManager.h"
#include "game/backend/api/CorvaneSettings.h"
#include "game/backend/api/DeviceFacts.h"
#include "game/device/AntiTamper.h"
#include "game/device/CorvaneAndroidUtils.h"
#include "game/device/DesktopNativeBridge.h"
#include "game/device/DeviceProbe.h"
#include "game/device/FirebaseManager.h"
#include "game/device/GraphicsQuality.h"
#include "game/device/PushChannel.h"
#include "game/telemetry/AnalyticsCollector.h"
#include "game/telemetry/CorvaneLogManager.h"
#include "game/telemetry/CrashReportUploader.h"
#include "game/telemetry/CrashReporter.h"
#include "game/telemetry/TrackingEngine.h"

namespace Corvane::SDK {

void CorvaneSdk::Awake() {
    Singleton<CorvaneSdk>::Awake();
    // A duplicate is already marked for destruction by the base Awake; going on would repeat the
    // setup for an object about to vanish.
    if (objectToBeDestroyed()) return;
    if (!bridge) bridge = std::make_shared<DesktopNativeBridge>();
    // Has to be settled before PrepareKeyFile, which copies the key here, and before the crash
    // report folder is built from it.
    _dataFolder = persistentDataFolder.empty() ? Engine::SettingsStores::Current().folder()
                                               : persistentDataFolder;
    _keyReady = PrepareKeyFile();
    DeviceProbe::FeedDeviceFacts();
    const std::string gpu = DeviceProbe::GpuName();
    const int memory = DeviceProbe::MemoryMb();
    GraphicCapabilitiesCheck(gpu, memory);
    // Saves only when there is a streak to clear, sparing a write on other launches.
    if (Engine::PlayerPrefs::GetInt("LoseStreak") != 0) {
        Engine::PlayerPrefs::SetInt("LoseStreak", 0);
        Engine::PlayerPrefs::Save();
    }
    CorvaneAndroidUtils::InitUtils(*bridge);
    Logging::CorvaneLogManager::installMode = bridge->InstallMode();
    Logging::CorvaneLogManager::installStore = bridge->InstallStore();
    Logging::CorvaneLogManager::Instance()->BasicCrashReportMetadataSetup();
    if (writeCrashReports) {
        const auto& device = DeviceFacts::Current();
        Logging::CrashReporter::Install(
            _dataFolder / Logging::CrashReporter::FolderName,
            {device.version, device.model + "; " + gpu + "; " + std::to_string(memory) + " MB"});
    }
}

// Reads the key from the configured file, or from the bundled asset if none is configured, and
// returns whether it loaded. Without a readable file it logs and returns false, and Awake carries
// on.
bool CorvaneSdk::PrepareKeyFile() {
    std::string file = CorvaneSettings::Current().scoreKeyFile;
    if (file.empty()) {
        if (auto asset = Engine::AssetPaths::Resolve("keys/error.pem")) file = *asset;
    }
    std::ifstream in(file, std::ios::binary);
    if (file.empty() || !in) {
        Engine::Log::Error(MissingKeyText);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    const auto copy = _dataFolder / KeyFolder / KeyFileName;
    std::error_code ec;
    // The copy is written only if absent. The key is loaded from the text read above, so a failed
    // copy costs a warning and nothing more.
    if (!std::filesystem::exists(copy, ec)) {
        std::string error;
        if (!Engine::AtomicFile::Write(copy, text.str(), 0644, error))
            Engine::Log::Warning("CorvaneSDK: could not keep the key file: " + error);
    }
    return mCryptography.LoadKey(text.str());
}

void CorvaneSdk::GraphicCapabilitiesCheck(const std::string& gpuName, int memoryMb) {
    Engine::Log::Info("GPU Name: " + gpuName + ". RAM Size: " + std::to_string(memoryMb));
    GraphicsQuality::SetLevel(GraphicsQuality::ChooseLevel(gpuName, memoryMb));
    Engine::Log::Info("Current Quality Level: " + std::to_string(GraphicsQuality::CurrentLevel()));
}

void CorvaneSdk::Start() {
    // Keeps duplicates and repeated calls from launching a second start sequence.
    if (objectToBeDestroyed() || _started) return;
    _started = true;
    StartCoroutine(IeStart());
}

Engine::Coroutine CorvaneSdk::IeStart() {
    // The desktop build has no social SDK of its own: its sign-in runs through the identity
    // service, which the login scene waits for by itself.
    const bool socialReady = true;
    FirebaseManager::Initialize();
    FirebaseManager::onIntegrityRequested = [] { AntiTamper::ReportIntegrity(); };
    const bool online = !CorvaneSettings::Current().OfflineMode();
    if (online) {
        gameObject().AddComponent<PushChannel>();
        gameObject().AddComponent<Logging::CrashReportUploader>()->folder =
            _dataFolder / Logging::CrashReporter::FolderName;
    }
    // Initialized is static, so it outlasts this object: a later instance in the same process
    // stops here and does not call its onInitialized.
    if (Initialized) co_return;
    AntiTamper::Prepare(DeviceFacts::Current().version);
    // The development environment neither waits for Firebase nor opens analytics.
    if (Logging::TrackingEngine::DevelopmentEnvironment()) {
        co_await Engine::NextFrame{};
        Initialized = true;
        if (onInitialized) onInitialized();
        co_return;
    }
    // socialReady is constant, so Firebase alone decides. There is no time limit: Initialized
    // stays false for as long as this loop runs.
    while (!(socialReady && FirebaseManager::IsInitialized))
        co_await Engine::NextFrame{};
    if (online && Logging::TrackingEngine::EnableAnalytics())
        gameObject().AddComponent<Logging::AnalyticsCollector>()->Open(_dataFolder / "analytics");
    Engine::Log::Info(std::string("CorvaneSDK: FB Init-") + (socialReady ? "True" : "False") +
                      " && Firebase Init-" + (FirebaseManager::IsInitialized ? "True" : "False"));
    co_await Engine::NextFrame{};
    // Set before the callback, so code run from it already sees the finished state.
    Initialized = true;
    if (onInitialized) onInitialized();
}

void CorvaneSdk::OnApplicationQuit() {
    if (CorvaneSettings::Current().OfflineMode())
        if (auto* account = AccountManager::Instance()) account->SaveLocalAccountDetails();
}

// The platform is checked first, then whether the bridge reports a store install; the web page is
// the fallback. Needs the bridge set by Awake.
void CorvaneSdk::OpenAppStore() {
    std::string url;
    if (DeviceFacts::Current().platform == "IPhonePlayer")
        url = "https://apps.apple.com/app/id" + iOSAppId;
    else if (bridge->InstalledFromStore())
        url = "market://details?id=" + androidAppId;
    else
        url = "https://play.google.com/store/apps/details?id=" + androidAppId;
    bridge->OpenUrl(url);
}

CONNECTION_TYPE CorvaneSdk::GetConnection() {
    return ClassifyConnection(bridge->NetworkInterfaces());
}

void CorvaneSdk::QuitGame() {
    // A quitAction replaces the default entirely, including the quit notification.
    if (quitAction) {
        quitAction();
        return;
    }
    // The runtime is told first, because std::exit does not return.
    if (auto* rt = Engine::Runtime::Current()) rt->NotifyApplicationQuit();
    std::exit(0);
}

std::string CorvaneSdk::GameApiUrl() {
    return CorvaneSettings::Current().ApiUrl();
}

std::string CorvaneSdk::GetAuthKey() {
    return CorvaneSettings::Current().AuthHeaderKey();
}

std::string CorvaneSdk::GetAuthValue() {
    return CorvaneSettings::Current().AuthHeaderValue();
}

void CorvaneSdk::DebugLog(const std::string& message) {
    Engine::Log::Debug(message);
}

}  // namespace Corvane::SDK
