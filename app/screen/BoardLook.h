#pragma once
// The board's own pictures: the night ground, the four lanes as rune columns with portals and
// the pattern symbol of each lane, both barriers and both gates (arch, field, floor, the two
// machines' ready and spent looks). Built once over an assembled match; BoardLook follows the
// match each frame (lane symbols after re-rolls, the fields' states, which machine shows).

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class SpriteRenderer;
}
namespace Corvane::Gameplay {
class LaneManager;
class OccultGate;
class OccultGateManager;
}  // namespace Corvane::Gameplay

namespace Mirefall {

class BoardLook : public Engine::Component {
  public:
    // Sorting layers of the world, bottom to top.
    static constexpr int GroundLayer = -10;
    static constexpr int LaneLayer = -6;
    static constexpr int GateLayer = -4;
    static constexpr int GhostLayer = 0;
    static constexpr int BulletLayer = 1;
    static constexpr int EffectLayer = 3;
    static constexpr int TrailLayer = 5;
    // Above every ghost's order in the ghost layer (ghosts order by height, -200 to 200).
    static constexpr int PortalOrder = 1000;

    Corvane::Gameplay::LaneManager* lanes = nullptr;
    Corvane::Gameplay::OccultGateManager* gates = nullptr;

    // Puts the pictures under `parent` (the match root) and returns the look that follows them.
    static BoardLook* Build(Engine::GameObject* parent, Corvane::Gameplay::LaneManager* lanes,
                            Corvane::Gameplay::OccultGateManager* gates, float barrierY);

    void LateUpdate() override;

    // The field picture for a gate's field state.
    static std::string FieldSprite(const std::string& gateFieldState);
    const std::vector<Engine::SpriteRenderer*>& Symbols() const { return _symbols; }

  private:
    void FollowGate(Corvane::Gameplay::OccultGate* gate, Engine::SpriteRenderer* field);

    std::vector<Engine::SpriteRenderer*> _symbols;
    Engine::SpriteRenderer* _localField = nullptr;
    Engine::SpriteRenderer* _opponentField = nullptr;
};

// A sprite renderer on its own child object (so its object can be turned or hidden alone).
Engine::SpriteRenderer* AddPicture(Engine::GameObject* parent, const std::string& name,
                                   const std::string& sprite, float width, float height, int layer,
                                   int order = 0);

}  // namespace Mirefall
