/*
 * Counts attempts in a fixed window that opens with an address's first attempt. With a limit of
 * 30, the 31st attempt inside 60 seconds is refused; refusals are not counted and do not prolong
 * the window.
 */
#include "services/identity/RateLimiter.h"

namespace Services::Identity {

namespace {
constexpr int64_t WindowSeconds = 60;
}

RateLimiter::RateLimiter(int perMinute, Auth::UnixClock clock)
    : _perMinute(perMinute),
      _clock(clock ? std::move(clock) : Auth::UnixClock(Auth::SystemUnixSeconds)) {}

bool RateLimiter::Allow(const std::string& address) {
    if (_perMinute <= 0) return true;
    int64_t now = _clock();
    std::lock_guard lock(_mutex);
    // Runs before the reference below is taken, since erasing that entry would leave the reference
    // dangling.
    Prune(now);
    Window& window = _windows[address];
    // A count of zero marks an entry that operator[] has just created.
    if (window.count == 0 || now - window.start >= WindowSeconds) window = Window{now, 0};
    if (window.count >= _perMinute) return false;
    ++window.count;
    return true;
}

int64_t RateLimiter::RetryAfter(const std::string& address) {
    int64_t now = _clock();
    std::lock_guard lock(_mutex);
    auto it = _windows.find(address);
    if (it == _windows.end()) return 0;
    int64_t left = it->second.start + WindowSeconds - now;
    return left > 0 ? left : 0;
}

void RateLimiter::Prune(int64_t now) {
    if (now - _lastPrune < WindowSeconds) return;
    _lastPrune = now;
    std::erase_if(_windows, [&](const auto& e) { return now - e.second.start >= WindowSeconds; });
}

}  // namespace Services::Identity
