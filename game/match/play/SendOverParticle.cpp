/*
 * Measures the effect's age from its last enabling, so each reuse starts afresh and IsPlaying
 * needs no per-frame update.
 */
#include "game/match/play/SendOverParticle.h"

#include "engine/core/Time.h"

namespace Corvane::Gameplay {

void SendOverParticle::OnEnable() {
    _startTime = Engine::Time::timeAsDouble();
}

bool SendOverParticle::IsPlaying() const {
    return gameObject().activeInHierarchy() &&
           Engine::Time::timeAsDouble() - _startTime < static_cast<double>(duration);
}

}  // namespace Corvane::Gameplay
