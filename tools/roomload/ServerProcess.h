#pragma once
// The room server under load, run as a child process so its CPU time and memory can be read
// from the kernel's accounting and kept apart from the driver's own.

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace RoomLoad {

struct ProcessUsage {
    double cpuSeconds = 0.0;  // user + system
    int64_t rssKiB = 0;
    int64_t peakRssKiB = 0;
};

class ServerProcess {
  public:
    ~ServerProcess();

    // Starts the server on a free loopback port; false with the reason when it cannot.
    bool Start(const std::string& executable, int maxPeers, std::string& error);
    uint16_t port() const { return _port; }
    ProcessUsage Usage() const;
    // SIGTERM, then waits; the exit status.
    int Stop();

  private:
    pid_t _pid = -1;
    uint16_t _port = 0;
};

}  // namespace RoomLoad
