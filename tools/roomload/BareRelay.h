#pragma once
// The least any room server can cost: a relay with no protocol at all. One UDP socket, read and
// written in batches (recvmmsg / sendmmsg); each datagram names its client and goes on, as it
// is, to the partner (client id xor 1). No acknowledgement, no ordering, no rooms. What one core
// spends on this is the kernel's price of one datagram in and one out per relayed message,
// which no transport can go below; the room server's own figures are read against it.

#include <atomic>
#include <cstdint>
#include <vector>

#include <netinet/in.h>

namespace RoomLoad {

// Every datagram starts with this; the rest is carried as it is.
struct BareHeader {
    uint32_t client = 0;
    uint32_t sequence = 0;  // 0: hello, answered to the sender so it knows it is known
    int64_t sentNanos = 0;  // the sender's steady clock
};

class BareRelay {
  public:
    explicit BareRelay(int maxClients);
    BareRelay(const BareRelay&) = delete;
    BareRelay& operator=(const BareRelay&) = delete;
    ~BareRelay();

    // Binds 127.0.0.1 on a free port; false when it cannot.
    bool Open();
    uint16_t port() const { return _port; }

    // Relays until Stop(), on the calling thread; its CPU time is what the run reports.
    void Run();
    void Stop() { _stop.store(true); }

    uint64_t relayed() const { return _relayed.load(); }

  private:
    int _socket = -1;
    uint16_t _port = 0;
    std::vector<sockaddr_in> _addresses;
    std::vector<uint8_t> _known;
    std::atomic<bool> _stop{false};
    std::atomic<uint64_t> _relayed{0};
};

}  // namespace RoomLoad
