/*
 * Keeps one entry per server link and uses it to choose the endpoint a client is sent to.
 * Registering fixes a server's tag, ports and capacity, and reports refresh its load. Between
 * reports each client sent out is counted against its port, and the next report clears those
 * counts. Choosing a server for a new room and finding an existing room share the same liveness
 * test and port choice.
 */
#include "common/rooms/FrontDirectory.h"

#include "common/protocol/ServerTime.h"

namespace Services::Rooms {
namespace {

constexpr char TagAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr uint32_t TagCount = 36 * 36;

// Writes n as two base-36 digits, letters first: 0 gives "aa", 37 gives "bb" and 1295 gives "99".
std::string TagNumber(uint32_t n) {
    return {TagAlphabet[(n / 36) % 36], TagAlphabet[n % 36]};
}

}  // namespace

// Counts servers that have stopped reporting too: a tag stays taken until its link is removed or
// registers again with another.
bool FrontDirectory::TagTaken(const std::string& tag, LinkId except) const {
    for (const auto& [link, server] : _servers)
        if (link != except && server.tag == tag) return true;
    return false;
}

std::string FrontDirectory::Register(LinkId link, const ServerRegister& request, uint32_t nowMs) {
    if (request.version != FrontProtocolVersion || request.ports.empty() || request.maxPeers == 0)
        return {};
    std::string tag = request.tag;
    if (!FrontCodec::ValidTag(tag) || TagTaken(tag, link)) {
        tag.clear();
        // One full round over all 1296 tags, starting after the last one tried, so the loop ends
        // even when none is free.
        for (uint32_t tries = 0; tries < TagCount && tag.empty(); ++tries) {
            std::string candidate = TagNumber(_nextTag++ % TagCount);
            if (!TagTaken(candidate, link)) tag = candidate;
        }
        if (tag.empty()) return {};
    }
    FrontServerState server{.tag = tag,
                            .host = request.host,
                            .ports = {},
                            .maxPeers = request.maxPeers,
                            .peersPerPort = std::vector<uint32_t>(request.ports.size(), 0),
                            .sentPerPort = std::vector<uint32_t>(request.ports.size(), 0),
                            .lastReportMs = nowMs};
    // Values fit in 16 bits when the request came through FrontCodec::Decode, which admits only 1
    // to 65535.
    for (uint32_t p : request.ports)
        server.ports.push_back(static_cast<uint16_t>(p));
    _servers[link] = std::move(server);
    return tag;
}

bool FrontDirectory::Report(LinkId link, const ServerLoad& load, uint32_t nowMs) {
    auto it = _servers.find(link);
    if (it == _servers.end()) return false;
    FrontServerState& server = it->second;
    server.peers = load.peers;
    server.rooms = load.rooms;
    // A list of another length is ignored and the old counts stay, because SendTo indexes this
    // vector by port position.
    if (load.peersPerPort.size() == server.ports.size()) server.peersPerPort = load.peersPerPort;
    std::fill(server.sentPerPort.begin(), server.sentPerPort.end(), 0);
    server.lastReportMs = nowMs;
    return true;
}

void FrontDirectory::Remove(LinkId link) {
    _servers.erase(link);
}

const FrontServerState* FrontDirectory::Find(LinkId link) const {
    auto it = _servers.find(link);
    return it == _servers.end() ? nullptr : &it->second;
}

bool FrontDirectory::Live(const FrontServerState& server, uint32_t nowMs) const {
    return ServerTime::Difference(nowMs, server.lastReportMs) < static_cast<int32_t>(_staleAfterMs);
}

// Ports with 10 and 8 peers and 0 and 3 clients sent since compare as 10 against 11, so the first
// wins. Ties keep the earlier port. Register guarantees at least one.
FrontEndpoint FrontDirectory::SendTo(FrontServerState& server) {
    size_t best = 0;
    for (size_t i = 1; i < server.ports.size(); ++i)
        if (server.peersPerPort[i] + server.sentPerPort[i] <
            server.peersPerPort[best] + server.sentPerPort[best])
            best = i;
    ++server.sentPerPort[best];
    return FrontEndpoint{.host = server.host, .port = server.ports[best]};
}

std::optional<FrontEndpoint> FrontDirectory::PickForNewRoom(uint32_t nowMs) {
    FrontServerState* best = nullptr;
    double bestShare = 0.0;
    for (auto& [link, server] : _servers) {
        if (!Live(server, nowMs)) continue;
        // Summed in 64 bits so large counts cannot wrap. With 50 peers, 10 sent and a capacity of
        // 100 the share is 0.6, which beats 140 of 200 at 0.7.
        uint64_t expected = server.peers;
        for (uint32_t sent : server.sentPerPort)
            expected += sent;
        if (expected >= server.maxPeers) continue;
        double share = static_cast<double>(expected) / server.maxPeers;
        // Ties go to the lower tag, so the choice does not depend on the map's order.
        if (!best || share < bestShare || (share == bestShare && server.tag < best->tag)) {
            best = &server;
            bestShare = share;
        }
    }
    if (!best) return std::nullopt;
    return SendTo(*best);
}

std::optional<FrontEndpoint> FrontDirectory::Locate(const std::string& roomName, uint32_t nowMs) {
    if (roomName.size() <= RoomTagLength) return std::nullopt;
    std::string tag = roomName.substr(0, RoomTagLength);
    for (auto& [link, server] : _servers)
        if (server.tag == tag) {
            // Capacity is not tested here: the room exists on this server alone, so no other could
            // take the client.
            if (!Live(server, nowMs)) return std::nullopt;
            return SendTo(server);
        }
    return std::nullopt;
}

}  // namespace Services::Rooms
