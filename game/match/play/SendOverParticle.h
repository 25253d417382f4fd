#pragma once
// The flying effect that carries sent-over ghosts across the board. It plays for its authored
// duration from the moment it is taken from its pool; its pool reuses it once it is inactive.

#include "engine/core/Component.h"

namespace Corvane::Gameplay {

class SendOverParticle : public Engine::Component {
  public:
    float duration = 1.2f;  // authored with the effect

    void OnEnable() override;
    bool IsPlaying() const;

  private:
    double _startTime = 0.0;
};

}  // namespace Corvane::Gameplay
