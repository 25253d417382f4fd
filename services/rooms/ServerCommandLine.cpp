#include "services/rooms/ServerCommandLine.h"

#include <charconv>

namespace Services::Rooms {
namespace {

volatile std::sig_atomic_t g_stopRequested = 0;

void OnStopSignal(int) {
    g_stopRequested = 1;
}

}  // namespace

std::optional<size_t> ServerCommandLine::ParseCount(std::string_view text, size_t max) {
    size_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || value > max)
        return std::nullopt;
    return value;
}

std::optional<uint16_t> ServerCommandLine::ParsePort(std::string_view text) {
    auto value = ParseCount(text, 65535);
    if (!value) return std::nullopt;
    return static_cast<uint16_t>(*value);
}

volatile std::sig_atomic_t& ServerCommandLine::InstallStopSignals() {
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    return g_stopRequested;
}

}  // namespace Services::Rooms
