#include "services/rooms/EnetHostSet.h"

#include <enet/enet.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>

#include "common/protocol/Protocol.h"
#include "services/rooms/EnetLibrary.h"

namespace Services::Rooms {
namespace {

// What ENet reads from a socket in one call; a call that read this many may have left more.
constexpr enet_uint32 DatagramsPerRead = 256;
// Hosts without traffic still need ENet's timers (resends, time-outs) run this often.
constexpr auto SweepInterval = std::chrono::milliseconds(10);
// How long one pass may keep draining the sockets before the caller ticks and flushes.
constexpr auto DrainBudget = std::chrono::milliseconds(5);

}  // namespace

EnetHostSet::~EnetHostSet() {
    Close();
}

size_t EnetHostSet::CountFor(size_t peers, size_t requested, uint16_t port, std::string& error) {
    size_t needed = HostsFor(peers);
    size_t count = requested == 0 ? needed : requested;
    if (count < needed || count > MostHosts) {
        error = std::to_string(peers) + " peers need " + std::to_string(needed) + " to " +
                std::to_string(MostHosts) + " hosts";
        return 0;
    }
    if (port != 0 && port + count - 1 > 65535) {
        error = "not enough ports above " + std::to_string(port);
        return 0;
    }
    return count;
}

bool EnetHostSet::Open(const EnetHostSetOptions& options, std::string& error) {
    Close();
    if (!EnetLibrary::Ensure()) {
        error = "ENet could not be initialised";
        return false;
    }
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, options.bindAddress.c_str()) != 0) {
        error = "not an IP address: " + options.bindAddress;
        return false;
    }
    for (size_t i = 0; i < options.hosts; ++i) {
        address.port = options.port == 0 ? 0 : static_cast<enet_uint16>(options.port + i);
        ENetHost* host = enet_host_create(&address, options.slotsPerHost, ChannelCount, 0, 0);
        if (!host) {
            error = "cannot bind " + options.bindAddress + ":" + std::to_string(address.port);
            Close();
            return false;
        }
        // Nothing legal comes near these; ENet would otherwise buffer up to 32 MB per peer.
        host->maximumPacketSize = Limits::MaxClientPacketBytes * 2;
        host->maximumWaitingData = Limits::MaxClientPacketBytes * 16;
        host->checksum = enet_crc32;
        host->duplicatePeers =
            std::min<size_t>(options.duplicatePeers, ENET_PROTOCOL_MAXIMUM_PEER_ID);
        EnetLibrary::SetBuffers(host, options.socketBufferBytes);
        ENetAddress bound{};
        _ports.push_back(enet_socket_get_address(host->socket, &bound) == 0 ? bound.port
                                                                            : address.port);
        _hosts.push_back(host);
    }
    _dirty.assign(_hosts.size(), false);
    return true;
}

size_t EnetHostSet::IndexOf(const ENetHost* host) const {
    size_t index = 0;
    while (index < _hosts.size() && _hosts[index] != host)
        ++index;
    return index;
}

int EnetHostSet::ReceiveBufferBytes() const {
    if (_hosts.empty()) return 0;
    int granted = 0;
    socklen_t size = sizeof granted;
    getsockopt(_hosts[0]->socket, SOL_SOCKET, SO_RCVBUF, &granted, &size);
    return granted;
}

std::string EnetHostSet::Describe(const std::string& bindAddress) const {
    std::string ports;
    for (uint16_t p : _ports)
        ports += (ports.empty() ? "" : ",") + std::to_string(p);
    return bindAddress + ":" + ports;
}

bool EnetHostSet::Serve(int timeoutMs, const std::function<void(ENetEvent&)>& onEvent) {
    if (_hosts.empty()) return false;
    std::vector<pollfd> fds(_hosts.size());
    for (size_t i = 0; i < _hosts.size(); ++i)
        fds[i] = pollfd{.fd = static_cast<int>(_hosts[i]->socket), .events = POLLIN, .revents = 0};
    int ready = poll(fds.data(), fds.size(), timeoutMs);
    auto now = std::chrono::steady_clock::now();
    bool sweep = now - _lastSweep >= SweepInterval;
    if (sweep) _lastSweep = now;
    auto until = now + DrainBudget;
    std::vector<bool> more(_hosts.size(), false);
    for (size_t i = 0; i < _hosts.size(); ++i)
        if (sweep || (fds[i].revents & POLLIN)) more[i] = Pump(i, onEvent);
    while (std::find(more.begin(), more.end(), true) != more.end() &&
           std::chrono::steady_clock::now() < until) {
        for (size_t i = 0; i < _hosts.size(); ++i)
            if (more[i]) more[i] = Pump(i, onEvent);
    }
    return ready > 0;
}

bool EnetHostSet::Pump(size_t index, const std::function<void(ENetEvent&)>& onEvent) {
    ENetHost* host = _hosts[index];
    ENetEvent event;
    // Each call hands out one event: queued ones first, without touching the socket; only when
    // none is queued does ENet walk its peers and read, up to a batch of datagrams, stopping
    // early at a connect. (Reading without an event to fill would not stop there, but would
    // then drop the hello that a client sends in the same datagram as its connect's ack.)
    for (int events = 0; events < 4096; ++events) {
        enet_uint32 before = host->totalReceivedPackets;
        int result = enet_host_service(host, &event, 0);
        if (result <= 0) return host->totalReceivedPackets - before >= DatagramsPerRead;
        onEvent(event);
    }
    return true;
}

void EnetHostSet::MarkDirty(const ENetHost* host) {
    size_t index = IndexOf(host);
    if (index < _dirty.size()) _dirty[index] = true;
}

void EnetHostSet::FlushDirty() {
    for (size_t i = 0; i < _hosts.size(); ++i) {
        if (!_dirty[i]) continue;
        _dirty[i] = false;
        enet_host_flush(_hosts[i]);
    }
}

void EnetHostSet::FlushAll() {
    for (auto* host : _hosts)
        enet_host_flush(host);
}

bool EnetHostSet::AnyConnected() const {
    for (auto* host : _hosts)
        if (host->connectedPeers > 0) return true;
    return false;
}

void EnetHostSet::Close() {
    for (auto* host : _hosts)
        enet_host_destroy(host);
    _hosts.clear();
    _ports.clear();
    _dirty.clear();
}

}  // namespace Services::Rooms
