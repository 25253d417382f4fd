#pragma once
// The native bridge of the desktop build: the process is the activity and this object the
// utility; links open through xdg-open (started directly, never through a shell, with the
// link as its one argument); the interfaces come from getifaddrs. A desktop install comes from
// no store.

#include "game/device/INativeBridge.h"

namespace Corvane::SDK {

class DesktopNativeBridge : public INativeBridge {
  public:
    bool HasActivity() override { return true; }
    bool HasUtility() override { return true; }
    void SetContext() override { _contextSet = true; }
    void SetActivity() override { _activitySet = true; }
    bool OpenUrl(const std::string& url) override;
    std::vector<NetworkInterface> NetworkInterfaces() override;
    std::string InstallMode() override;
    std::string InstallStore() override { return "NonStore"; }
    bool InstalledFromStore() override { return false; }

    bool contextSet() const { return _contextSet; }
    bool activitySet() const { return _activitySet; }

  private:
    bool _contextSet = false;
    bool _activitySet = false;
};

}  // namespace Corvane::SDK
