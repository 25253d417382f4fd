// The SDK object: what it prepares on creation, its start sequence, the store link and the
// connection type.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/device/GraphicsQuality.h"
#include "game/telemetry/AnalyticsCollector.h"
#include "game/telemetry/CrashReportMetadata.h"
#include "game/telemetry/CrashReporter.h"
#include "tests/game/device/DeviceRig.h"

using Corvane::SDK::CorvaneSdk;

namespace {

// Fixture for tests that need a live SDK object. Each test sets stored values and settings first
// and then calls MakeSdk, because much of what is checked has already happened by the time MakeSdk
// returns.
class CorvaneSdkTest : public DeviceRig::DeviceTest {
  protected:
    // This replaces the base TearDown, so it has to call it as well. Without that call the static
    // services and the installed settings would carry over into the next test.
    void TearDown() override {
        Corvane::Logging::CrashReporter::Uninstall();
        DeviceTest::TearDown();
    }
    // Adds the component while its object is inactive, so the recording bridge is in place before
    // activation starts the SDK. Activating first would let creation run without this bridge, and
    // the call counts below would be wrong. An empty argument gets a bridge with default answers.
    CorvaneSdk* MakeSdk(std::shared_ptr<DeviceRig::RecordingBridge> b = {}) {
        bridge = b ? b : std::make_shared<DeviceRig::RecordingBridge>();
        auto* object = Engine::GameObject::Create("CorvaneSdk");
        object->SetActive(false);
        auto* sdk = object->AddComponent<CorvaneSdk>();
        sdk->bridge = bridge;
        object->SetActive(true);
        return sdk;
    }
    // Shared with the SDK made last, so a test can change the bridge's answers after creation and
    // read back what was recorded. A second MakeSdk replaces it.
    std::shared_ptr<DeviceRig::RecordingBridge> bridge;
};

TEST_F(CorvaneSdkTest, CreationPreparesTheDevice) {
    // A non-zero streak is stored first so that the reset shows. Reading it back with a default of
    // -1 tells a stored 0 from a deleted key.
    Engine::PlayerPrefs::SetInt("LoseStreak", 4);
    auto* sdk = MakeSdk();
    EXPECT_TRUE(sdk->keyReady());
    const auto keyCopy = settings.folder() / "CorvaneSdk" / "error.cfg";
    ASSERT_TRUE(std::filesystem::exists(keyCopy));
    std::ifstream in(keyCopy);
    std::string first;
    std::getline(in, first);
    // rfind with position 0 can only match at the very start, so a result of 0 means the first
    // line begins with the PEM header.
    EXPECT_EQ(first.rfind("-----BEGIN", 0), 0u);
    EXPECT_FALSE(sdk->mCryptography.buzzstring.empty());
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("LoseStreak", -1), 0);
    EXPECT_TRUE(log.Contains("GPU Name: "));
    EXPECT_TRUE(log.Contains("Current Quality Level: " +
                             std::to_string(Corvane::SDK::GraphicsQuality::CurrentLevel())));
    EXPECT_TRUE(Corvane::SDK::CorvaneAndroidUtils::Initialized);
    EXPECT_EQ(bridge->calls, 2);  // context and activity
    EXPECT_EQ(Corvane::Logging::CrashReportMetadata::Get("install_store"), "test");
}

TEST_F(CorvaneSdkTest, AKeyFileAlreadyKeptIsLeftAlone) {
    std::filesystem::create_directories(settings.folder() / "CorvaneSdk");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // SDK looks for the file. It is no PEM text, so an overwrite would show.
    std::ofstream(settings.folder() / "CorvaneSdk" / "error.cfg") << "kept";
    MakeSdk();
    std::ifstream in(settings.folder() / "CorvaneSdk" / "error.cfg");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "kept");
}

TEST_F(CorvaneSdkTest, AMissingKeyStopsEncryptionWithItsMessage) {
    Corvane::SDK::CorvaneSettings s;
    // The path lies in this test's own settings folder, where nothing creates such a file. It must
    // be installed before MakeSdk, since the key is prepared during creation.
    s.scoreKeyFile = (settings.folder() / "no-such-key.pem").string();
    Corvane::SDK::CorvaneSettings::Install(s);
    auto* sdk = MakeSdk();
    EXPECT_FALSE(sdk->keyReady());
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error, "error.cfg is missing, download it from API"));
}

TEST_F(CorvaneSdkTest, StartSequenceEndsInitialisedWithTheServicesStarted) {
    Online("http://127.0.0.1:9");
    auto* sdk = MakeSdk();
    // Creation alone does not finish the sequence. The flag turns true only once frames have run
    // on the virtual clock.
    EXPECT_FALSE(CorvaneSdk::Initialized);
    RunFor(0.2);
    EXPECT_TRUE(CorvaneSdk::Initialized);
    EXPECT_TRUE(Corvane::SDK::FirebaseManager::IsInitialized);
    EXPECT_FALSE(Engine::PlayerPrefs::GetString("version").empty());  // app-integrity value
    EXPECT_EQ(Engine::PlayerPrefs::GetString("code"), "1.0.0");
    // The default is true, so reading false proves that the sequence stored false.
    EXPECT_FALSE(Engine::PlayerPrefs::GetBool("isRootDevice", true));
#ifndef MIREFALL_DEBUG
    EXPECT_TRUE(log.Contains("CorvaneSDK: FB Init-True && Firebase Init-True"));
    EXPECT_NE(sdk->gameObject().GetComponent<Corvane::Logging::AnalyticsCollector>(), nullptr);
#endif
}

TEST_F(CorvaneSdkTest, ASecondSdkDestroysItself) {
    MakeSdk();
    auto* second = MakeSdk();
    // No frame runs after the second creation, so the object is marked for destruction but its
    // pointer can still be read.
    EXPECT_TRUE(second->objectToBeDestroyed());
    EXPECT_EQ(CorvaneSdk::Instance(), CorvaneSdk::Instance());
    EXPECT_NE(CorvaneSdk::Instance(), second);
}

// The bridge's answers change between calls on the same SDK, which shows that they are asked for
// at each call and not kept from creation. An install that is not from the store gets the web
// address, a store install the market link.
TEST_F(CorvaneSdkTest, StoreLinkAndConnectionComeFromTheBridge) {
    auto* sdk = MakeSdk();
    sdk->OpenAppStore();
    bridge->fromStore = true;
    sdk->OpenAppStore();
    ASSERT_EQ(bridge->opened.size(), 2u);
    EXPECT_EQ(bridge->opened[0],
              "https://play.google.com/store/apps/details?id=com.corvane.mirefall");
    EXPECT_EQ(bridge->opened[1], "market://details?id=com.corvane.mirefall");
    EXPECT_EQ(sdk->GetConnection(), Corvane::SDK::CONNECTION_TYPE::NO_CONNECTION);
    bridge->interfaces = {{"wlan0", true, false, true}};
    EXPECT_EQ(sdk->GetConnection(), Corvane::SDK::CONNECTION_TYPE::WIFI);
    int quits = 0;
    sdk->quitAction = [&] { ++quits; };
    sdk->QuitGame();
    EXPECT_EQ(quits, 1);
}

// The bridge is prepared before MakeSdk because the binding is tried during creation. Without an
// activity neither the context nor the activity is passed on, so the count stays 0.
TEST_F(CorvaneSdkTest, ANativeUtilityThatCannotBeBoundIsReported) {
    auto b = std::make_shared<DeviceRig::RecordingBridge>();
    b->hasActivity = false;
    MakeSdk(b);
    EXPECT_FALSE(Corvane::SDK::CorvaneAndroidUtils::Initialized);
    EXPECT_EQ(b->calls, 0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "native utility has not been set up"));
}

}  // namespace
