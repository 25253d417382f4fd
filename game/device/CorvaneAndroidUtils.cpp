/*
 * Makes a single attempt to bind the native utility and records whether it worked.
 */
#include "game/device/CorvaneAndroidUtils.h"

#include "game/telemetry/CorvaneLogManager.h"

namespace Corvane::SDK {

void CorvaneAndroidUtils::InitUtils(INativeBridge& bridge) {
    if (_tried) return;
    // Set before the checks, so a failed attempt is not repeated either until Reset clears it.
    _tried = true;
    const bool activity = bridge.HasActivity();
    const bool utility = bridge.HasUtility();
    if (activity && utility) {
        bridge.SetContext();
        bridge.SetActivity();
        Initialized = true;
        return;
    }
    Logging::CorvaneLogManager::Instance()->PrintError(
        "CorvaneAndroidUtils: the native utility has not been set up", true);
}

}  // namespace Corvane::SDK
