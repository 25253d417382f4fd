// The crash metadata the action log sets, and its error report.

#include <gtest/gtest.h>

#include "game/telemetry/CorvaneLogManager.h"
#include "game/telemetry/CrashReportMetadata.h"
#include "tests/game/telemetry/TelemetryRig.h"

using Corvane::Logging::CorvaneLogManager;
using Corvane::Logging::CrashReportMetadata;

namespace {

// Checks the crash metadata that the log manager fills in and the error text it prints. The
// metadata store is static and would carry values from one test to the next, so the fixture
// empties it on both sides of each test, inside the shared rig's own setup and teardown. One test
// counts listener calls while the two setup methods run twice; the other logs two actions and
// reads the printed error back through the rig's log capture.
class ActionLogMetadataTest : public TelemetryRig::TelemetryTest {
  protected:
    void SetUp() override {
        TelemetryTest::SetUp();
        CrashReportMetadata::Clear();
    }
    void TearDown() override {
        // The listener captures a local of the test body by reference, and that local is gone by
        // now. It is detached before Clear so that no change to the store can reach it.
        CrashReportMetadata::SetListener(nullptr);
        CrashReportMetadata::Clear();
        TelemetryTest::TearDown();
    }
};

TEST_F(ActionLogMetadataTest, MetadataCarriesInstallAndNameButNeverTheToken) {
    int changes = 0;
    CrashReportMetadata::SetListener([&] { ++changes; });
    CorvaneLogManager::installMode = "NonStore";
    CorvaneLogManager::installStore = "desktop";
    auto* logs = CorvaneLogManager::Instance();
    logs->BasicCrashReportMetadataSetup();
    logs->FurtherCrashReportMetadataSetup("secret-game-token", "ghostly");
    EXPECT_EQ(CrashReportMetadata::Get("install_mode"), "NonStore");
    EXPECT_EQ(CrashReportMetadata::Get("install_store"), "desktop");
    EXPECT_EQ(CrashReportMetadata::Get("user_nickname"), "ghostly");
    for (const auto& [key, value] : CrashReportMetadata::All())
        EXPECT_EQ(value.find("secret-game-token"), std::string::npos) << key;
    // One change each for install_mode, install_store and user_nickname.
    EXPECT_EQ(changes, 3);
    // Setting what is already there changes nothing.
    logs->BasicCrashReportMetadataSetup();
    // Only the token differs from the first call, and the nickname is the same, so the count has
    // to stay at 3.
    logs->FurtherCrashReportMetadataSetup("other-token", "ghostly");
    EXPECT_EQ(changes, 3);
}

TEST_F(ActionLogMetadataTest, PrintErrorListsTheLastActionsWhenAsked) {
    auto* logs = CorvaneLogManager::Instance();
    logs->LogAction("API:account_detail");
    logs->LogAction("PlayButton");
    logs->PrintError("Something broke", false);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Something broke"));
    EXPECT_FALSE(log.Contains("Last 2 actions"));
    logs->PrintError("Broke again", true);
    // The number before each dash is the action's place in the order of logging, oldest first.
    EXPECT_TRUE(log.Contains("Last 2 actions: [\"1-API:account_detail\",\"2-PlayButton\"]"));
}

}  // namespace
