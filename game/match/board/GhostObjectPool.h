#pragma once
// A pool of ghosts of one type; the spawner picks pools by type.

#include "game/core/ObjectPool.h"
#include "game/match/board/Ghost.h"
#include "game/match/board/GhostType.h"

namespace Corvane::Gameplay {

class GhostObjectPool : public Core::ObjectPool<Units::Ghost> {
  public:
    using Core::ObjectPool<Units::Ghost>::ObjectPool;
    Units::GhostType representedGhostType = Units::GhostType::Normal;
};

}  // namespace Corvane::Gameplay
