#pragma once
// The two one-shot machines of a barrier's gate. Numbers are stored data: never renumber.

namespace Corvane::Gameplay {

enum class OccultMachineType { None = 0, Stunner = 1, BlackHole = 2 };

}  // namespace Corvane::Gameplay
