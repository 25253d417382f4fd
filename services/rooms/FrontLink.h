#pragma once
// A room server's line to the front: it connects, registers where clients reach this server
// (its ports, its capacity, the tag it held before), takes the tag the front grants for its
// room names, and then reports the load every second. The registration answers the front's
// challenge with a proof of the shared secret, when there is one. When the front goes away it keeps
// trying to reach it again, and re-registers with the same tag, so the rooms it already holds
// stay reachable by name.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "services/rooms/EnetRoomServer.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace Services::Rooms {

struct FrontLinkOptions {
    std::string frontHost = "127.0.0.1";
    uint16_t frontPort = 0;
    // The IPv4 address clients are sent to; the server's bind address unless given.
    std::string advertisedHost{};
    std::vector<uint16_t> ports{};  // filled in by the server
    uint32_t maxPeers = 0;          // filled in by the server
    int reportIntervalMs = 1000;
    int retryIntervalMs = 1000;
    // Shared with the front (FrontSecret); empty when the front asks for none.
    std::string secret{};
};

class FrontLink {
  public:
    explicit FrontLink(FrontLinkOptions options);
    ~FrontLink();
    FrontLink(const FrontLink&) = delete;
    FrontLink& operator=(const FrontLink&) = delete;

    bool Start(std::string& error);
    // Keeps the link up and reports; onTag runs when the front grants a tag.
    void Service(const EnetRoomServerLoad& load,
                 const std::function<void(const std::string&)>& onTag);

    bool registered() const { return _registered; }
    const std::string& tag() const { return _tag; }

  private:
    void Connect();
    void SendMessage(const std::vector<uint8_t>& packet);
    void Register(const std::string& challenge);

    FrontLinkOptions _options;
    ENetHost* _host = nullptr;
    ENetPeer* _peer = nullptr;
    bool _connected = false;
    bool _registered = false;
    bool _refusalLogged = false;
    std::string _tag;
    std::chrono::steady_clock::time_point _nextReport{};
    std::chrono::steady_clock::time_point _nextAttempt{};
};

}  // namespace Services::Rooms
