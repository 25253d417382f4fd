#pragma once
// The front's picture of its room servers: which are registered, the tag each one's room
// names start with, where clients reach it and how loaded it last said it was. New rooms go
// to the least loaded live server (counting the clients sent there since its last report, so
// a burst spreads instead of piling onto whichever server reported lowest); a join goes to
// the server named by the room's tag. A server that stopped reporting is no longer offered,
// so its rooms are not found and new rooms avoid it. No sockets; the clock is passed in.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/rooms/FrontCodec.h"

namespace Services::Rooms {

struct FrontEndpoint {
    std::string host{};
    uint16_t port = 0;
};

struct FrontServerState {
    std::string tag{};
    std::string host{};
    std::vector<uint16_t> ports{};
    uint32_t maxPeers = 0;
    uint32_t peers = 0;
    uint32_t rooms = 0;
    std::vector<uint32_t> peersPerPort{};
    std::vector<uint32_t> sentPerPort{};  // clients sent to each port since the last report
    uint32_t lastReportMs = 0;
};

class FrontDirectory {
  public:
    using LinkId = uint64_t;

    explicit FrontDirectory(uint32_t staleAfterMs = 3000) : _staleAfterMs(staleAfterMs) {}

    // The tag granted to the server on this link: the one it asked for when no other live
    // server holds it, else a free one. Empty (refused) when the registration is unusable.
    std::string Register(LinkId link, const ServerRegister& request, uint32_t nowMs);
    // False when the link has not registered.
    bool Report(LinkId link, const ServerLoad& load, uint32_t nowMs);
    void Remove(LinkId link);

    // Where a client creating a room goes, or nothing when no live server has room.
    std::optional<FrontEndpoint> PickForNewRoom(uint32_t nowMs);
    // Where the room of this name lives, or nothing when its server is unknown or gone.
    std::optional<FrontEndpoint> Locate(const std::string& roomName, uint32_t nowMs);

    size_t ServerCount() const { return _servers.size(); }
    const FrontServerState* Find(LinkId link) const;

  private:
    bool Live(const FrontServerState& server, uint32_t nowMs) const;
    FrontEndpoint SendTo(FrontServerState& server);
    bool TagTaken(const std::string& tag, LinkId except) const;

    uint32_t _staleAfterMs;
    std::unordered_map<LinkId, FrontServerState> _servers;
    uint32_t _nextTag = 0;
};

}  // namespace Services::Rooms
