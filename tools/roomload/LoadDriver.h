#pragma once
// The room service's load driver: rooms of two clients each, every client sending named
// messages to the other at a fixed rate, over real UDP to one server. It measures what the
// game cares about: whether every message arrives (once, in order) and how long the relay
// through the server takes, end to end on one clock. Clients are spread over a few threads
// and few ENet hosts (many peers per host), so the driver itself stays light.

#include <cstdint>
#include <functional>
#include <string>

#include "tools/roomload/LatencyHistogram.h"

namespace RoomLoad {

struct LoadOptions {
    std::string host = "127.0.0.1";
    uint16_t port = 0;
    int rooms = 1000;
    double messagesPerSecond = 10.0;  // per client
    double seconds = 60.0;
    int threads = 2;
    double setupSeconds = 60.0;  // limit for connecting and pairing everyone
    double drainSeconds = 3.0;   // wait for the last messages after sending stops
};

struct LoadResult {
    bool setupComplete = false;
    int roomsReady = 0;
    uint64_t sent = 0;
    uint64_t received = 0;
    uint64_t outOfOrder = 0;  // arrivals whose sequence number skipped ahead or went back
    int clientsDisconnected = 0;
    LatencyHistogram latency;
    double runSeconds = 0.0;  // of sending
};

class LoadDriver {
  public:
    explicit LoadDriver(LoadOptions options) : _options(std::move(options)) {}
    // Runs the whole load; onRunStart and onRunEnd are called, on the calling thread, when
    // the sending phase begins and ends.
    LoadResult Run(const std::function<void()>& onRunStart, const std::function<void()>& onRunEnd);

  private:
    LoadOptions _options;
};

}  // namespace RoomLoad
