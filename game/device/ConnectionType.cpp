/*
 * Sorts the network connection into three kinds from the interface names and flags.
 */
#include "game/device/ConnectionType.h"

namespace Corvane::SDK {

CONNECTION_TYPE ClassifyConnection(const std::vector<NetworkInterface>& interfaces) {
    bool data = false;
    for (const auto& i : interfaces) {
        if (!i.up || i.loopback || !i.hasAddress) continue;
        const std::string& n = i.name;
        const bool carrier = n.rfind("ww", 0) == 0 || n.rfind("ppp", 0) == 0 ||
                             n.rfind("rmnet", 0) == 0 || n.rfind("ccmni", 0) == 0;
        // A non-carrier link decides at once, whatever the order: wlan0 beside wwan0 is WIFI,
        // wwan0 alone is DATA.
        if (!carrier) return CONNECTION_TYPE::WIFI;
        data = true;
    }
    return data ? CONNECTION_TYPE::DATA : CONNECTION_TYPE::NO_CONNECTION;
}

}  // namespace Corvane::SDK
