#pragma once
// Counts attempts per address in one-minute windows and refuses those beyond the limit. The
// table forgets addresses whose window has passed, so a flood of addresses cannot grow it
// without bound.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "common/auth/JwtVerifier.h"

namespace Services::Identity {

class RateLimiter {
  public:
    // perMinute 0: no limit.
    RateLimiter(int perMinute, Auth::UnixClock clock);

    // True when the attempt is allowed (and counted).
    bool Allow(const std::string& address);
    // Seconds until the address's window ends.
    int64_t RetryAfter(const std::string& address);

  private:
    struct Window {
        int64_t start = 0;
        int count = 0;
    };

    void Prune(int64_t now);

    int _perMinute;
    Auth::UnixClock _clock;
    std::mutex _mutex;
    std::unordered_map<std::string, Window> _windows;
    int64_t _lastPrune = 0;
};

}  // namespace Services::Identity
