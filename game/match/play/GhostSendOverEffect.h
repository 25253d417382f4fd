#pragma once
// The flight that carries sent-over ghosts across the board: a pooled particle effect flies
// from this object to where the ghosts will appear, along a curve bent through the lane's
// start point, stays a moment, and goes back to its pool when it has finished playing. The
// ghosts appear EffectDuration seconds after the start.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Easing.h"
#include "engine/ui/Tween.h"
#include "game/core/ObjectPool.h"
#include "game/match/board/IGhostSendOverEffect.h"
#include "game/match/play/SendOverParticle.h"

namespace Corvane::Gameplay {

class GhostSendOverEffect : public Engine::Component, public IGhostSendOverEffect {
  public:
    Core::ObjectPool<SendOverParticle>* effectPool = nullptr;
    Engine::EaseType tweenType = Engine::EaseType::EaseInOutSine;
    float effectStayDuration = 0.3f;
    Engine::Vector3 leftMostStartBezier{};
    Engine::Vector3 midLeftStartBezier{};
    Engine::Vector3 midRightStartBezier{};
    Engine::Vector3 rightMostStartBezier{};

    void Start() override;
    void CommenceEffect(Engine::Vector3 targetPosition, int laneIndex) override;
    void SetEffectReachedAction(std::function<void(Engine::Vector3)> action) {
        _effectReachedAction = std::move(action);
    }
    float EffectDuration() const override { return _effectDuration; }
    void SetEffectDuration(float seconds) { _effectDuration = seconds; }

  private:
    Engine::Coroutine IeReadEffectDuration();
    void OnEffectReached(Engine::Ref<SendOverParticle> particle);
    Engine::Coroutine IeWaitForFinish(Engine::Ref<SendOverParticle> particle);
    Engine::Vector3 ControlPointOfLane(int laneIndex) const;

    std::function<void(Engine::Vector3)> _effectReachedAction;
    float _effectDuration = 0.0f;
};

}  // namespace Corvane::Gameplay
