#pragma once
// The push-message service: started once per run, it keeps the device's push token in the
// stored settings (a new one is marked for re-registration with the web service) and handles
// the data of arriving messages: a deep link is stored (and a message without one deletes the
// stored one), a campaign id is reported, and a request for the app-integrity value is passed
// on. On the desktop the token is made once per install and the messages come through the web
// service's push channel (PushChannel).

#include <functional>
#include <map>
#include <string>

namespace Corvane::SDK {

class FirebaseManager {
  public:
    using MessageData = std::map<std::string, std::string>;

    static inline bool IsInitialized = false;

    static void Initialize(std::function<void()> onInitComplete = {});
    static void OnTokenReceived(const std::string& token);
    static void OnMessageReceived(const MessageData& data);

    // The service's dependency check: "Available" or the reason they are not. The desktop
    // build has everything it needs.
    static inline std::function<std::string()> checkDependencies = [] {
        return std::string("Available");
    };
    // Asked by a message whose "Request" is "SHA" (the anti-tamper measure reports).
    static inline std::function<void()> onIntegrityRequested;
    // What the attribution service was last given as its uninstall-tracking token.
    static inline std::string uninstallTrackingToken;

    // For a new run (tests).
    static void Reset();

  private:
    static std::string DesktopToken();
    static inline bool _started = false;
};

}  // namespace Corvane::SDK
