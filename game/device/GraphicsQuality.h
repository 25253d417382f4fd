#pragma once
// The graphics quality chosen for a device from its graphics chip's name and its memory: an
// index into the engine's quality levels (what each level means is the renderer's business).
// The current level is changed only when it differs.

#include <string>

namespace Corvane::SDK {

class GraphicsQuality {
  public:
    // `gpuName` in any case; memory in MB.
    static int ChooseLevel(const std::string& gpuName, int memoryMb);

    static int CurrentLevel() { return _current; }
    // True when the level changed.
    static bool SetLevel(int level);

  private:
    static inline int _current = 2;
};

}  // namespace Corvane::SDK
