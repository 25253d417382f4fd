#pragma once
// Several ENet hosts on consecutive ports (or free ones), served as one: a single ENet host
// holds at most 4,095 peers, so a service for more connections opens several. Opening applies
// the settings every host of ours shares; serving waits on all sockets at once and drains each
// readable one completely before returning, so that a burst of connects is admitted in one pass
// and time-outs are never judged while datagrams still wait in a socket buffer. Answers are
// flushed only from the hosts that have some.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

typedef struct _ENetHost ENetHost;
typedef struct _ENetEvent ENetEvent;

namespace Services::Rooms {

struct EnetHostSetOptions {
    std::string bindAddress = "127.0.0.1";
    uint16_t port = 0;  // the first host's; the others take the next ones (0: free ports)
    size_t hosts = 1;
    size_t slotsPerHost = 4000;
    size_t duplicatePeers = 16;  // connections from one address ENet admits per host
    int socketBufferBytes = 8 << 20;
};

class EnetHostSet {
  public:
    // The most peers a host of ours is given, and the most hosts in one process.
    static constexpr size_t PeersPerHost = 4000;
    static constexpr size_t MostHosts = 16;

    EnetHostSet() = default;
    ~EnetHostSet();
    EnetHostSet(const EnetHostSet&) = delete;
    EnetHostSet& operator=(const EnetHostSet&) = delete;

    // Hosts a service needs for this many peers, and whether that count fits.
    static size_t HostsFor(size_t peers) { return (peers + PeersPerHost - 1) / PeersPerHost; }
    // Checks a requested host count (0: as many as the peers need) and returns the one to open,
    // or 0 with the reason.
    static size_t CountFor(size_t peers, size_t requested, uint16_t port, std::string& error);

    // Binds every host; on failure none stays open.
    bool Open(const EnetHostSetOptions& options, std::string& error);
    bool empty() const { return _hosts.empty(); }
    size_t size() const { return _hosts.size(); }
    ENetHost* host(size_t index) const { return _hosts[index]; }
    const std::vector<uint16_t>& ports() const { return _ports; }
    // The index of a host of this set (size() for another).
    size_t IndexOf(const ENetHost* host) const;
    // The receive buffer the kernel granted the first socket, in bytes.
    int ReceiveBufferBytes() const;
    // "a.b.c.d:p1,p2,..." for the log.
    std::string Describe(const std::string& bindAddress) const;

    // Waits up to timeoutMs for a datagram on any socket, then hands out every event of the
    // readable hosts (and, every few milliseconds, of all, for ENet's timers) until drained or
    // the budget is spent. True when anything was read.
    bool Serve(int timeoutMs, const std::function<void(ENetEvent&)>& onEvent);
    void MarkDirty(const ENetHost* host);
    // Sends what the hosts marked dirty have queued.
    void FlushDirty();
    void FlushAll();
    // True while any host still has a connected peer.
    bool AnyConnected() const;
    void Close();

  private:
    bool Pump(size_t index, const std::function<void(ENetEvent&)>& onEvent);

    std::vector<ENetHost*> _hosts;
    std::vector<uint16_t> _ports;
    std::vector<bool> _dirty;
    std::chrono::steady_clock::time_point _lastSweep{};
};

}  // namespace Services::Rooms
