#pragma once
// `mirefall --replay FILE`: a match record played again. Headless it plays the record through
// and prints the state the match ends in beside the one the record claims (status 1 when they
// differ). On screen it shows the match as it was played, with a line at the top that tells the
// replay's clock and speed: space pauses, the arrows up and down change the speed, left and right
// seek ten seconds back and forth (back means played again from the start, undrawn), Home
// starts over. Offscreen, `--screenshot` saves the frame at `--at` seconds of the match.

#include <cstdio>
#include <string>

#include "engine/render/RenderLoop.h"

namespace Mirefall {

struct ReplayViewOptions {
    std::string file;
    bool headless = false;
    Engine::RenderLoopOptions loop;
    double speed = 1.0;
};

class ReplayViewer {
  public:
    static int Run(const ReplayViewOptions& options, FILE* out);
};

}  // namespace Mirefall
