// The push service's token and message handling.

#include <gtest/gtest.h>

#include "engine/platform/settings/PrefsFacade.h"
#include "tests/game/device/DeviceRig.h"

using Corvane::SDK::FirebaseManager;
using Engine::PlayerPrefs;

namespace {

// Adds nothing to the base, whose fresh stored settings mean that no token or deep link exists
// when a test begins.
class FirebaseManagerTest : public DeviceRig::DeviceTest {};

TEST_F(FirebaseManagerTest, InitialisingMakesAndKeepsTheDevicesToken) {
    int completions = 0;
    // The completion runs inside the call: the count is checked below without any frame having
    // passed.
    FirebaseManager::Initialize([&] {
        ++completions;
        EXPECT_FALSE(FirebaseManager::IsInitialized);  // the completion comes first
    });
    // A second call in the same run is ignored together with its completion, so the count stays at
    // 1.
    FirebaseManager::Initialize([&] { ++completions; });  // once per run
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(FirebaseManager::IsInitialized);
    EXPECT_TRUE(log.Contains("Firebase initialized success"));
    const std::string token = PlayerPrefs::GetString("FCMToken");
    EXPECT_EQ(token.rfind("desktop-", 0), 0u);
    EXPECT_TRUE(PlayerPrefs::GetBool("FCMTokenIsRefresh"));
    EXPECT_EQ(FirebaseManager::uninstallTrackingToken, token);

    // The next run gets the same token and changes nothing.
    PlayerPrefs::SetBool("FCMTokenIsRefresh", false);
    // Reset stands in for a restart: it clears the state in memory but leaves the stored token.
    // The refresh flag was set to false just before, so marking the token again would show.
    FirebaseManager::Reset();
    FirebaseManager::Initialize();
    EXPECT_EQ(PlayerPrefs::GetString("FCMToken"), token);
    EXPECT_FALSE(PlayerPrefs::GetBool("FCMTokenIsRefresh"));
}

TEST_F(FirebaseManagerTest, ANewTokenIsMarkedForRegistration) {
    PlayerPrefs::SetString("FCMToken", "old");
    FirebaseManager::OnTokenReceived("old");
    // HasKey is used because GetBool could not tell a flag that was never written from one stored
    // as false. Receiving the token already stored must write nothing.
    EXPECT_FALSE(PlayerPrefs::HasKey("FCMTokenIsRefresh"));
    FirebaseManager::OnTokenReceived("new");
    EXPECT_EQ(PlayerPrefs::GetString("FCMToken"), "new");
    EXPECT_TRUE(PlayerPrefs::GetBool("FCMTokenIsRefresh"));
}

TEST_F(FirebaseManagerTest, MissingDependenciesAreLoggedAndStartUpGoesOn) {
    auto saved = FirebaseManager::checkDependencies;
    // The check is a static hook, so the saved one is put back straight after Initialize, before
    // any expectation, to keep the failure out of later tests.
    FirebaseManager::checkDependencies = [] { return std::string("UnavailableOther"); };
    FirebaseManager::Initialize();
    FirebaseManager::checkDependencies = saved;
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Could not resolve all Firebase dependencies: UnavailableOther"));
    EXPECT_TRUE(FirebaseManager::IsInitialized);
    // Initialisation still counts as done, but no token is made when the dependencies fail.
    EXPECT_FALSE(PlayerPrefs::HasKey("FCMToken"));
}

TEST_F(FirebaseManagerTest, MessagesStoreOrDeleteTheDeepLinkAndPassOnRequests) {
    int integrityRequests = 0;
    // The static callback holds a reference to a local counter, so it must be cleared before this
    // test returns.
    FirebaseManager::onIntegrityRequested = [&] { ++integrityRequests; };
    FirebaseManager::OnMessageReceived(
        {{"body", "Your chest is ready"}, {"deeplink", "mirefall://chest/2"}});
    EXPECT_EQ(PlayerPrefs::GetString("FirebaseDeepLink"), "mirefall://chest/2");
    // A message that has data but no deep link deletes the stored link, so an old link cannot be
    // followed later. An empty message, further down, leaves it alone.
    FirebaseManager::OnMessageReceived({{"body", "Hello again"}});
    EXPECT_FALSE(PlayerPrefs::HasKey("FirebaseDeepLink"));
    FirebaseManager::OnMessageReceived({{"Request", "SHA"}});
    EXPECT_EQ(integrityRequests, 1);
    // A message without data changes nothing.
    PlayerPrefs::SetString("FirebaseDeepLink", "kept");
    FirebaseManager::OnMessageReceived({});
    EXPECT_EQ(PlayerPrefs::GetString("FirebaseDeepLink"), "kept");
    FirebaseManager::onIntegrityRequested = nullptr;
}

}  // namespace
