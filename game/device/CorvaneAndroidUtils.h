#pragma once
// Binds the game's own native utility once per run: hands it the context and the current
// activity, and counts as initialised when both exist; otherwise the failure goes to the
// action log's error report.

#include "game/device/INativeBridge.h"

namespace Corvane::SDK {

class CorvaneAndroidUtils {
  public:
    static inline bool Initialized = false;

    static void InitUtils(INativeBridge& bridge);
    static void Reset() {
        Initialized = false;
        _tried = false;
    }

  private:
    static inline bool _tried = false;
};

}  // namespace Corvane::SDK
