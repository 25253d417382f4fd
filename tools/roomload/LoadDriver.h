#pragma once
// The room service's load driver: rooms of two clients each, every client sending named
// messages to the other at a fixed rate, over real UDP to one server (on one or several of
// its ports) or to a front that sends each client on to a room server. It measures what the
// game cares about: whether every room comes up, how long that takes, whether every message
// arrives (once, in order) and how long the relay through the server takes, end to end on one
// clock. Clients connect all at once (a burst) or spread over a ramp; they are spread over a
// few threads and many small ENet hosts, so the driver itself stays light.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tools/roomload/LatencyHistogram.h"

namespace RoomLoad {

struct LoadOptions {
    std::string host = "127.0.0.1";
    std::vector<uint16_t> ports{};  // clients are spread over these
    bool viaFront = false;          // the ports are a front's: follow its redirects
    int rooms = 1000;
    double messagesPerSecond = 10.0;  // per client
    double seconds = 60.0;
    int threads = 2;
    double rampSeconds = 0.0;    // 0: every client connects at once
    double setupSeconds = 60.0;  // limit for connecting and pairing everyone
    double drainSeconds = 3.0;   // wait for the last messages after sending stops
};

struct LoadResult {
    bool setupComplete = false;
    int roomsReadyAtSetup = 0;  // when setting up ended
    int roomsReady = 0;         // still whole at the end
    double setupSeconds = 0.0;  // from the first connect until the last room was ready
    uint64_t sent = 0;
    uint64_t received = 0;
    uint64_t outOfOrder = 0;  // arrivals whose sequence number skipped ahead or went back
    int clientsDisconnected = 0;
    // The same counts for the rooms on the given lost ports (a server killed mid-run).
    uint64_t sentOnLost = 0, receivedOnLost = 0;
    int roomsOnLost = 0, clientsDisconnectedOnLost = 0;
    LatencyHistogram latency;
    double runSeconds = 0.0;  // of sending
};

class LoadDriver {
  public:
    explicit LoadDriver(LoadOptions options) : _options(std::move(options)) {}
    // Runs the whole load; onRunStart and onRunEnd are called, on the calling thread, when
    // the sending phase begins and ends, and onRunTick about every 100 ms in between with the
    // seconds since the start. lostPorts names, when the run is over, the room-server ports
    // whose rooms are counted apart.
    LoadResult Run(const std::function<void()>& onRunStart, const std::function<void()>& onRunEnd,
                   const std::function<void(double)>& onRunTick = {},
                   const std::function<std::set<uint16_t>()>& lostPorts = {});

  private:
    LoadOptions _options;
};

}  // namespace RoomLoad
