#pragma once
// One lane of the board: a column with a portal, the pattern it shows and the ghosts walking
// on it, one list per side in the order they were added. One spawn-id counter serves both
// sides; ids run 0 to 254 and repeat, so they are unique only among a lane's live ghosts.

#include <cstdint>
#include <string>
#include <vector>

#include "common/records/SharedTypes.h"
#include "engine/core/Component.h"
#include "game/match/board/MovementEffectParam.h"

namespace Corvane::Gameplay::Units {
class Ghost;
}

namespace Corvane::Gameplay {

class SpawningLane : public Engine::Component {
  public:
    std::string patternTypeString;  // empty before the first draw
    std::string spriteRenderer;     // picture shown for the pattern (asset path)

    int LaneIndex() const { return transform().GetSiblingIndex(); }

    void AddGhost(Units::Ghost* ghost, bool isLocalGhost);
    Units::Ghost* GetGhost(int order, bool isLocalGhost) const;
    Units::Ghost* GetClosestGhost(bool isLocalGhost, bool includeTargeted) const;
    int GetNumberOfGhosts(bool isLocalGhost, bool includeTargeted = false) const;
    // The live list itself.
    const std::vector<Units::Ghost*>& GetAllGhosts(bool isLocalGhost) const;
    bool RemoveGhostBySpawnOrder(int order, bool isLocalGhost);
    bool RemoveGhostById(uint8_t spawnId, bool isLocalGhost);
    void SetPattern(const std::string& pattern, const std::string& sprite);
    bool IsPattern(const std::string& pattern) const { return patternTypeString == pattern; }
    void CacheGhostYPos();
    void ApplyMovementEffectToAllGhosts(bool isLocalGhost, const MovementEffectParam& effect,
                                        Core::WeaponType weaponType);
    void ReadjustGhostOnUnpause(int64_t timeDiffInTicks);

    uint8_t GhostIndexCounter() const { return _ghostIndexCounter; }

  private:
    std::vector<Units::Ghost*>& ListOf(bool isLocalGhost) {
        return isLocalGhost ? _localGhosts : _oppositeGhosts;
    }
    const std::vector<Units::Ghost*>& ListOf(bool isLocalGhost) const {
        return isLocalGhost ? _localGhosts : _oppositeGhosts;
    }

    std::vector<Units::Ghost*> _localGhosts;
    std::vector<Units::Ghost*> _oppositeGhosts;
    uint8_t _ghostIndexCounter = 0;
};

}  // namespace Corvane::Gameplay
