#pragma once
// The service's clock: milliseconds in 32 bits that wrap around (about every 49.7 days).
// Differences are taken modulo 2^32 and read as signed, so a stamp just after the wrap is
// "later" than one just before it. The game sees the same bits as a signed 32-bit stamp.

#include <cstdint>

namespace Services::Rooms {

class ServerTime {
  public:
    // How far b is ahead of a in milliseconds (negative when behind), across the wrap.
    static int32_t Difference(uint32_t b, uint32_t a) { return static_cast<int32_t>(b - a); }
    static int32_t ToStamp(uint32_t ms) { return static_cast<int32_t>(ms); }
    static uint32_t FromStamp(int32_t stamp) { return static_cast<uint32_t>(stamp); }
    // Network time in seconds as the game reads it: the unsigned stamp over 1000.
    static double ToSeconds(uint32_t ms) { return static_cast<double>(ms) / 1000.0; }
};

}  // namespace Services::Rooms
