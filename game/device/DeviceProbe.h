#pragma once
// What the desktop build can learn about its device: the graphics chip's name (from the
// kernel's view of the display adapters), the system memory (from SDL), and a model name
// (the machine's vendor and product, where the system tells them). It feeds the request
// frame's device facts and the graphics quality.

#include <string>

namespace Corvane::SDK {

class DeviceProbe {
  public:
    // Upper case; "UNKNOWN" when nothing can be read.
    static std::string GpuName();
    static int MemoryMb();
    // "" when the system does not say.
    static std::string Model();
    // Puts the model into the request frame's device facts when one is known.
    static void FeedDeviceFacts();
};

}  // namespace Corvane::SDK
