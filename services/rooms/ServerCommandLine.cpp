#include "services/rooms/ServerCommandLine.h"

#include "services/cli/CommandLine.h"

namespace Services::Rooms {

// The checks live once, in the shared parser of the server programs.
using Cli::CommandLine;

std::optional<size_t> ServerCommandLine::ParseCount(std::string_view text, size_t max) {
    auto value = CommandLine::ParseInt(text, 0, static_cast<int64_t>(max));
    if (!value) return std::nullopt;
    return static_cast<size_t>(*value);
}

std::optional<uint16_t> ServerCommandLine::ParsePort(std::string_view text) {
    return CommandLine::ParsePort(text);
}

volatile std::sig_atomic_t& ServerCommandLine::InstallStopSignals() {
    return CommandLine::InstallStopSignals();
}

}  // namespace Services::Rooms
