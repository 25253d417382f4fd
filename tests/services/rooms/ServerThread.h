#pragma once
// A room server on a free loopback port, served on a thread of its own for the length of a
// test, and a helper that polls until a condition holds or a deadline passes.

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "services/rooms/EnetRoomServer.h"

namespace RoomsTesting {

class ServerThread {
  public:
    explicit ServerThread(Services::Rooms::EnetRoomServerOptions options = {})
        : _server([&] {
              options.port = 0;
              options.bindAddress = "127.0.0.1";
              return options;
          }()) {
        std::string error;
        if (!_server.Start(error)) throw std::runtime_error(error);
        _thread = std::thread([this] { _server.RunUntil(_stop); });
    }
    ~ServerThread() { Stop(); }

    void Stop() {
        _stop = true;
        if (_thread.joinable()) _thread.join();
    }
    uint16_t port() const { return _server.port(); }
    const std::vector<uint16_t>& ports() const { return _server.ports(); }

  private:
    Services::Rooms::EnetRoomServer _server;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

// Calls poll and checks done until done holds or the deadline passes.
inline bool PollUntil(const std::function<void()>& poll, const std::function<bool()>& done,
                      double seconds = 5.0) {
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (std::chrono::steady_clock::now() < deadline) {
        poll();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace RoomsTesting
