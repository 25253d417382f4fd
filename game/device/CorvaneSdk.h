#pragma once
// The game's bridge to the device and its platform services, one instance kept across scenes.
// On creation it prepares the key file for request encryption, chooses the graphics quality
// for the device, resets the losing streak, binds the native utility and starts writing crash
// reports; its start sequence then starts the social and push services, the anti-tamper
// measure and the analytics, and sets Initialized (which the login scene waits for). It also
// opens the store page, tells the connection type and quits the game.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Coroutine.h"
#include "game/backend/api/Cryptography.h"
#include "game/core/Singleton.h"
#include "game/device/ConnectionType.h"
#include "game/device/INativeBridge.h"

namespace Corvane::SDK {

class CorvaneSdk : public Core::Singleton<CorvaneSdk> {
  public:
    static inline bool Initialized = false;
    static constexpr const char* KeyFolder = "CorvaneSdk";
    static constexpr const char* KeyFileName = "error.cfg";
    static constexpr const char* MissingKeyText = "error.cfg is missing, download it from API";

    // Deployment data: the store pages of the game.
    std::string iOSAppId;
    std::string androidAppId = "com.corvane.mirefall";
    // Development override of the request frame, honoured only in the development environment.
    bool logInToSpecificAccount = false;
    std::string specificAccountDeviceModel;
    std::string specificAccountToken;
    Cryptography mCryptography;

    // Set before the object wakes (the composition root, tests). Empty folder: the folder of
    // the stored settings.
    std::filesystem::path persistentDataFolder;
    std::shared_ptr<INativeBridge> bridge;
    bool writeCrashReports = true;
    // How the window quits; by default the application is told and the process ends.
    std::function<void()> quitAction;
    // Called once, when Initialized is set (the game tracks its launch there).
    std::function<void()> onInitialized;

    void Awake() override;
    void Start() override;
    void OnApplicationQuit() override;

    void OpenAppStore();
    CONNECTION_TYPE GetConnection();
    void QuitGame();
    void GraphicCapabilitiesCheck(const std::string& gpuName, int memoryMb);

    static std::string GameApiUrl();
    static std::string GetAuthKey();
    static std::string GetAuthValue();
    static void DebugLog(const std::string& message);

    bool keyReady() const { return _keyReady; }
    const std::filesystem::path& dataFolder() const { return _dataFolder; }

  private:
    Engine::Coroutine IeStart();
    bool PrepareKeyFile();

    std::filesystem::path _dataFolder;
    bool _keyReady = false;
    bool _started = false;
};

}  // namespace Corvane::SDK
