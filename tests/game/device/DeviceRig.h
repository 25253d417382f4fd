/*
 * Supplies the fixture and the fake bridge that device tests build on. The fixture owns stored
 * settings, a runtime and a log capture for one test, and clears the static service state before
 * and after it. A test installs settings, creates its objects, moves time forward with RunFor or
 * Until, and then reads the log, the stored values or the bridge's records.
 */
#pragma once
// A headless run for the device tests: a runtime on the virtual clock, fresh stored settings,
// the services reset between tests, and a native bridge that records what is asked of it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "game/backend/api/CorvaneSettings.h"
#include "game/device/CorvaneAndroidUtils.h"
#include "game/device/CorvaneSdk.h"
#include "game/device/FirebaseManager.h"
#include "game/device/INativeBridge.h"
#include "tests/game/telemetry/VirtualFrames.h"

namespace DeviceRig {

// Answers from public fields that a test may change at any moment. By default there is an
// activity, the install is not from the store and no network interface exists.
class RecordingBridge : public Corvane::SDK::INativeBridge {
  public:
    bool hasActivity = true;
    bool fromStore = false;
    std::vector<Corvane::SDK::NetworkInterface> interfaces;
    std::vector<std::string> opened;
    // Counts SetContext and SetActivity together; the other queries leave it alone.
    int calls = 0;

    bool HasActivity() override { return hasActivity; }
    bool HasUtility() override { return true; }
    void SetContext() override { ++calls; }
    void SetActivity() override { ++calls; }
    bool OpenUrl(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<Corvane::SDK::NetworkInterface> NetworkInterfaces() override { return interfaces; }
    std::string InstallMode() override { return "NonStore"; }
    std::string InstallStore() override { return "test"; }
    bool InstalledFromStore() override { return fromStore; }
};

class DeviceTest : public ::testing::Test {
  protected:
    // The flags reset here are static, so a fresh fixture object alone would not clear them.
    void SetUp() override { ResetServices(); }
    void TearDown() override {
        ResetServices();
        // Puts default settings back, undoing Online or a test's own Install.
        Corvane::SDK::CorvaneSettings::Install(Corvane::SDK::CorvaneSettings());
    }
    static void ResetServices() {
        Corvane::SDK::FirebaseManager::Reset();
        Corvane::SDK::CorvaneAndroidUtils::Reset();
        Corvane::SDK::CorvaneSdk::Initialized = false;
    }
    static void Online(const std::string& url) {
        Corvane::SDK::CorvaneSettings s;
        s.UseServices(url);
        Corvane::SDK::CorvaneSettings::Install(s);
    }
    void RunFor(double seconds) { TelemetryRig::RunFor(rt, seconds); }
    bool Until(const std::function<bool()>& predicate, double seconds = 30.0) {
        return TelemetryRig::Until(rt, predicate, seconds);
    }

    // Members are destroyed in reverse order, so the runtime goes while its stored settings are
    // still in place. Keep settings declared before rt.
    Engine::TemporarySettings settings;
    Engine::Runtime rt;
    Engine::LogCapture log;
};

}  // namespace DeviceRig
