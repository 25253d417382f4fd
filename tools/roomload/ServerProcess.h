#pragma once
// A service under load (a room server or a front), run as a child process so its CPU time
// and memory can be read from the kernel's accounting and kept apart from the driver's own.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace RoomLoad {

struct ProcessUsage {
    double cpuSeconds = 0.0;  // user + system
    int64_t rssKiB = 0;
    int64_t peakRssKiB = 0;
};

class ServerProcess {
  public:
    ServerProcess() = default;
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess();

    // Starts the program with the arguments, pinned to the cpu when it is not negative, and
    // reads the ports it reports: the one of its first line ("... listening on HOST:PORT"),
    // and with extraPortLines > 0 the ones listed on that many lines after it. False with the
    // reason when it cannot.
    bool Start(const std::string& executable, const std::vector<std::string>& args, int cpu,
               std::string& error);
    uint16_t port() const { return _ports.empty() ? 0 : _ports.front(); }
    const std::vector<uint16_t>& ports() const { return _ports; }
    ProcessUsage Usage() const;
    // SIGTERM, then waits; the exit status.
    int Stop();
    // SIGKILL, as a crash would end it.
    void Kill();
    bool running() const { return _pid > 0; }

  private:
    pid_t _pid = -1;
    std::vector<uint16_t> _ports;
};

}  // namespace RoomLoad
