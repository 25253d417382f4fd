#pragma once
// How the device reaches the network, from the interfaces it has up: a local network (wired
// or wireless) is WIFI, a carrier's data link (wwan, ppp, rmnet, ccmni) is DATA.

#include <string>
#include <vector>

namespace Corvane::SDK {

enum class CONNECTION_TYPE { WIFI = 0, DATA = 1, NO_CONNECTION = 2 };

struct NetworkInterface {
    std::string name;
    bool up = false;
    bool loopback = false;
    bool hasAddress = false;
};

CONNECTION_TYPE ClassifyConnection(const std::vector<NetworkInterface>& interfaces);

}  // namespace Corvane::SDK
