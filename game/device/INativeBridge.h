#pragma once
// The game's own native utility, as the platform offers it: the running activity, the
// utility's single instance and the few calls the game makes on them, plus what the device
// layer asks of the host (opening a link, the network interfaces, how the game was
// installed). Each platform brings its implementation; the desktop one is DesktopNativeBridge.

#include <string>
#include <vector>

#include "game/device/ConnectionType.h"

namespace Corvane::SDK {

class INativeBridge {
  public:
    virtual ~INativeBridge() = default;

    // The current activity and the utility's instance; false when the platform has none.
    virtual bool HasActivity() = 0;
    virtual bool HasUtility() = 0;
    virtual void SetContext() = 0;
    virtual void SetActivity() = 0;

    // Opens the link in the system's handler (the browser, the store app); false on failure.
    virtual bool OpenUrl(const std::string& url) = 0;
    virtual std::vector<NetworkInterface> NetworkInterfaces() = 0;
    // How and from where the game was installed ("install_mode", "install_store").
    virtual std::string InstallMode() = 0;
    virtual std::string InstallStore() = 0;
    // Whether the game was installed by the store app (its own link then opens the page).
    virtual bool InstalledFromStore() = 0;
};

}  // namespace Corvane::SDK
