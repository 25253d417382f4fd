/*
 * Keeps the push token in the stored settings and turns the key-value data of a message into
 * actions. Initialize takes a token from DesktopToken, records it through OnTokenReceived and
 * raises IsInitialized last, which PushChannel waits for before it asks for messages. The state is
 * static; Reset clears the flags and the tracking token but leaves the stored settings and the
 * hooks alone.
 */
#include "game/device/FirebaseManager.h"

#include "engine/core/Log.h"
#include "engine/platform/crypto/SecureRandom.h"
#include "engine/platform/crypto/Sha256.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/backend/api/CorvaneAPI.h"

namespace Corvane::SDK {

void FirebaseManager::Reset() {
    IsInitialized = false;
    _started = false;
    uninstallTrackingToken.clear();
}

std::string FirebaseManager::DesktopToken() {
    std::string stored = Engine::PlayerPrefs::GetString("FCMToken");
    // Reusing the stored token keeps it stable between runs. A fresh one is "desktop-" followed by
    // the 64 hex digits of a hash over 24 random bytes.
    if (!stored.empty()) return stored;
    return "desktop-" + Engine::Sha256::Hex(Engine::SecureRandom::Bytes(24));
}

void FirebaseManager::Initialize(std::function<void()> onInitComplete) {
    if (_started) return;
    _started = true;
    const std::string status = checkDependencies ? checkDependencies() : "Available";
    if (status != "Available") {
        Engine::Log::Error("Could not resolve all Firebase dependencies: " + status);
    } else {
        Engine::Log::Info("Firebase initialized success");
        OnTokenReceived(DesktopToken());
    }
    // Runs after a failed dependency check too, and sees IsInitialized still false on a first
    // start.
    if (onInitComplete) onInitComplete();
    IsInitialized = true;
}

void FirebaseManager::OnTokenReceived(const std::string& token) {
    // An unchanged token writes nothing, so it does not raise the refresh mark again.
    if (token != Engine::PlayerPrefs::GetString("FCMToken")) {
        Engine::PlayerPrefs::SetString("FCMToken", token);
        Engine::PlayerPrefs::SetBool("FCMTokenIsRefresh", true);
        Engine::PlayerPrefs::Save();
    }
    uninstallTrackingToken = token;
}

void FirebaseManager::OnMessageReceived(const MessageData& data) {
    // Leaving here means a message without data keeps the stored deep link.
    if (data.empty()) return;
    if (auto it = data.find("Request"); it != data.end() && it->second == "SHA") {
        if (onIntegrityRequested) onIntegrityRequested();
    }
    if (auto it = data.find("deeplink"); it != data.end())
        Engine::PlayerPrefs::SetString("FirebaseDeepLink", it->second);
    else
        Engine::PlayerPrefs::DeleteKey("FirebaseDeepLink");
    Engine::PlayerPrefs::Save();
    if (auto it = data.find("CampaignId"); it != data.end()) {
        if (auto* api = CorvaneAPI::CreateAPI())
            api->TrackFirebaseCampaign(
                it->second,
                [](const Core::GenericJson&) {
                    Engine::Log::Info("Track Firebase Campign successful");
                },
                [](const Core::GenericJson&) {
                    Engine::Log::Info("Track Firebase Campign failed");
                });
    }
}

}  // namespace Corvane::SDK
