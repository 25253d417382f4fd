/*
 * Runs one networked match from connection to exit status, without a screen. Play sets up a
 * runtime, a room client attached to it and a phone that uses the client, then alternates a
 * runtime frame with a phone step until the phone reports that it has finished. The report, and
 * the record when one is wanted, are taken from the phone before it is torn down and the client
 * disconnected. ParseAddress is separate and turns the command line's address text into the host
 * and ports that Play connects to.
 */
#include "app/mirefall/ServerMatch.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "app/mirefall/HeadlessMatch.h"
#include "engine/core/Runtime.h"
#include "engine/platform/rooms/EnetRoomClient.h"
#include "game/replay/RecordShelf.h"

namespace Mirefall {

namespace {

// The limit of five digits keeps the sum far from overflow before the range check. Leading zeros
// pass, so "05055" is 5055, while "0", "65536" and an empty text are refused.
std::optional<uint16_t> ParseRoomPort(const std::string& digits) {
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    unsigned long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    if (value == 0 || value > 65535) return std::nullopt;
    return static_cast<uint16_t>(value);
}

}  // namespace

bool ServerMatch::ParseAddress(const std::string& text, std::string& host, uint16_t& port,
                               std::vector<uint16_t>& morePorts) {
    // The last colon splits the text, so a host may hold colons itself: "::1:5055" gives host
    // "::1" and port 5055.
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::vector<uint16_t> ports;
    for (size_t start = colon + 1;;) {
        size_t comma = text.find(',', start);
        // Without a further comma the length is huge and substr takes the rest of the text. A
        // trailing comma leaves an empty piece, which the port parser refuses.
        auto parsed = ParseRoomPort(text.substr(start, comma - start));
        // A repeated port would only tilt the random choice towards it: a typing slip.
        if (!parsed || std::find(ports.begin(), ports.end(), *parsed) != ports.end()) return false;
        ports.push_back(*parsed);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    host = text.substr(0, colon);
    port = ports.front();
    morePorts.assign(ports.begin() + 1, ports.end());
    return true;
}

int ServerMatch::Play(const ServerMatchSettings& settings, std::FILE* out) {
    const bool record = !settings.recordDir.empty();
    std::unique_ptr<Engine::Clock> clock;
    if (record)
        clock = std::make_unique<Engine::VirtualClock>();
    else
        clock = std::make_unique<Engine::RealClock>();
    Engine::Runtime runtime(std::move(clock));
    HeadlessMatch::SeedLocalRandom(settings.phone.match.seed);
    Engine::Rooms::EnetEndpoint endpoint;
    endpoint.Host = settings.host;
    endpoint.Port = settings.port;
    endpoint.MorePorts = settings.morePorts;
    Engine::Rooms::EnetRoomClient client(endpoint, &runtime.clock());
    client.AttachTo(runtime);
    RoomMatchSettings phoneSettings = settings.phone;
    phoneSettings.record = record;
    RoomMatchPhone phone(client, phoneSettings);
    phone.onRoomCreated = [out](const std::string& name) {
        std::fprintf(out, "{\"room\": \"%s\"}\n", name.c_str());
        // Flushed at once, since a script reading this through a pipe needs the name while the
        // match is still waiting for its second player.
        std::fflush(out);
    };
    phone.Start();

    using Steady = std::chrono::steady_clock;
    const auto frame = std::chrono::microseconds(16'667);
    auto next = Steady::now();
    while (!phone.Finished()) {
        runtime.RunFrame(HeadlessMatch::FrameSeconds);
        phone.Step();
        // The deadline moves on by a fixed step, so sleep errors do not add up: a frame that took
        // 5 ms sleeps for about 11.7 ms. After a 40 ms stall the deadline restarts from now, so no
        // burst of catch-up frames follows.
        next += frame;
        // Frame pacing of a real-time client, as a display's refresh would do; on the virtual
        // clock a stall slows the game down rather than lengthen a frame.
        if (next > Steady::now())
            std::this_thread::sleep_until(next);
        else
            next = Steady::now();
    }
    if (phone.phase() == RoomMatchPhone::Phase::Failed) {
        std::fprintf(stderr, "mirefall: %s\n", phone.Error().c_str());
        return 1;
    }
    MatchReport report = phone.Report();
    std::string problem = RoomMatchPhone::EndProblem(report, client.LastDisconnectCause());
    if (!problem.empty() && report.endCause == "disconnected")
        report.disconnectCause = Engine::Rooms::DisconnectCauseName(client.LastDisconnectCause());
    if (record) {
        std::optional<Replay::MatchRecord> kept = phone.Record();
        std::string error;
        const std::string file = settings.recordDir + "/room-" + phone.RoomName() + "-" +
                                 settings.phone.nickName + ".mfreplay";
        if (!kept) {
            std::fprintf(stderr, "mirefall: the match left no whole record\n");
        } else if (!Corvane::Gameplay::RecordShelf::Write(file, *kept, error)) {
            std::fprintf(stderr, "mirefall: %s\n", error.c_str());
            kept.reset();
        }
        // A recording that was asked for and could not be kept fails the whole run: status 1, and
        // the result line is not printed.
        if (!kept) {
            phone.TearDown();
            client.Disconnect();
            return 1;
        }
    }
    std::fprintf(out, "%s\n", report.ToJson().c_str());
    std::fflush(out);
    phone.TearDown();
    client.Disconnect();
    // Only a match played out by hit points or the clock counts; scripts see the rest.
    if (!problem.empty()) {
        std::fprintf(stderr, "mirefall: %s\n", problem.c_str());
        return 1;
    }
    return 0;
}

}  // namespace Mirefall
