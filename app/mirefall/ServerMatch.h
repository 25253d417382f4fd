#pragma once
// Plays one match against another phone through a room server, headless and in real time (the
// server's clock is real, so the frames are too): connect, create a room or join one by
// name, play, and print the result as one JSON line. The creator first prints the room's name
// ({"room": "..."}) so whoever starts the second client knows what to join.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/mirefall/RoomMatchPhone.h"

namespace Mirefall {

struct ServerMatchSettings {
    RoomMatchSettings phone;
    std::string host = "127.0.0.1";
    uint16_t port = 5055;
    // Further ports of the same room front; each connection picks one of `port` and these.
    std::vector<uint16_t> morePorts;
    // Set: the match is recorded there ("room-ROOM-NAME.mfreplay", NAME the nickname). It then
    // runs whole frames of the virtual clock, paced to real time, as a window does.
    std::string recordDir;
};

class ServerMatch {
  public:
    // 0 once the match has been played to its end by hit points or the clock; 1, with the
    // reason on stderr, otherwise (the result line is still printed for a match that began).
    static int Play(const ServerMatchSettings& settings, std::FILE* out);
    // "HOST:PORT[,PORT...]": a non-empty host and distinct ports 1..65535, the first in `port`
    // and the rest in `morePorts`. On false nothing is changed.
    static bool ParseAddress(const std::string& text, std::string& host, uint16_t& port,
                             std::vector<uint16_t>& morePorts);
};

}  // namespace Mirefall
