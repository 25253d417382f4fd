#pragma once
// Which way a shooter turns to fire: toward the left lane, the middle lanes or the right lane.

namespace Corvane::Gameplay {

enum class ShootingDirection { Left = -1, Middle = 0, Right = 1 };

}  // namespace Corvane::Gameplay
