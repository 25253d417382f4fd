#pragma once
// Whether a window opened now could be seen. Without a display SDL falls back to a software
// driver that draws nowhere and never ends, so the callers ask first and say why not.

#include <string>

namespace Mirefall {

// Empty when a window can be shown; otherwise the reason, for one line of output.
std::string WhyNoWindow();

}  // namespace Mirefall
