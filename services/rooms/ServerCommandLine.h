#pragma once
// Reading the command-line values the server executables share, with clear errors.

#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Services::Rooms {

class ServerCommandLine {
  public:
    // A port number 0..65535, or nothing.
    static std::optional<uint16_t> ParsePort(std::string_view text);
    static std::optional<size_t> ParseCount(std::string_view text, size_t max);
    // SIGINT and SIGTERM set the returned flag instead of killing the process.
    static volatile std::sig_atomic_t& InstallStopSignals();
};

}  // namespace Services::Rooms
