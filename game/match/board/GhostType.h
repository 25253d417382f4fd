#pragma once
// The three kinds of ghost; they differ only in walking speed (GhostDataScriptable).

#include <cstdint>

namespace Corvane::Gameplay::Units {

enum class GhostType : int32_t { Normal = 0, Fast = 1, Slow = 2 };

inline constexpr int GhostTypeCount = 3;

}  // namespace Corvane::Gameplay::Units
