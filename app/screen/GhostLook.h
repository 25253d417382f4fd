#pragma once
// A ghost's picture: the four walking frames of its type, played at a rate that follows how
// fast it walks, facing the way it floats (down the screen toward the local barrier, up
// toward the opponent's); a frozen ghost shows its frozen picture and stands still.

#include <string>

#include "engine/core/Component.h"

namespace Engine {
class SpriteRenderer;
}
namespace Corvane::Gameplay::Units {
class Ghost;
}

namespace Mirefall {

class GhostLook : public Engine::Component {
  public:
    static constexpr float Size = 2.6f;
    // Frames per second at the normal ghost's speed.
    static constexpr float FramesPerSecond = 6.0f;
    static constexpr float NormalSpeed = 1.6f;

    static GhostLook* Dress(Corvane::Gameplay::Units::Ghost& ghost);

    void LateUpdate() override;

    // The picture for a ghost type, direction, frame (0 to 3) and frozen state.
    static std::string SpriteFor(int ghostType, bool floatsDown, int frame, bool frozen);
    const std::string& Shown() const;

  private:
    Corvane::Gameplay::Units::Ghost* _ghost = nullptr;
    Engine::SpriteRenderer* _picture = nullptr;
    float _phase = 0.0f;
};

}  // namespace Mirefall
