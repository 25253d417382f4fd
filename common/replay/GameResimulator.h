#pragma once
// The game's own re-simulator, for the programs that host the web service. It is defined by the
// game's replay library, which those programs link; the service itself sees only the interface.

#include <memory>

#include "common/replay/IMatchResimulator.h"

namespace Mirefall::Replay {

std::shared_ptr<const IMatchResimulator> MakeGameResimulator();

}  // namespace Mirefall::Replay
