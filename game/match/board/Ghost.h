#pragma once
// One enemy unit on a lane. It walks on the physics step from where the spawner placed it to its
// side's barrier, at its type's speed changed by movement effects (stamped with the local wall
// clock). A ghost that starts late catches up first; after the app was paused it is moved to
// where it would have been. Deactivation, whatever the cause, removes it from its lane.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/records/SharedTypes.h"
#include "engine/core/Component.h"
#include "game/match/board/GhostDataScriptable.h"
#include "game/match/board/GhostType.h"
#include "game/match/board/IGhostEffects.h"
#include "game/match/board/MovementEffectParam.h"

namespace Corvane::Gameplay::Units {

class Ghost : public Engine::Component {
  public:
    using OnKilledAction = std::function<void(Ghost&)>;
    using OnReachedEndTargetAction = std::function<void(bool rightSideOfBarrier)>;

    GhostType ghostType = GhostType::Normal;
    Engine::Transform* ghostPivotTransform = nullptr;
    bool showDebugTexts = false;

    void SetupDependencies(IGhostEffects* effectsManager);
    void SetGhostType(GhostType type) { ghostType = type; }
    void SetSpawnId(uint8_t id) { SpawnInstanceId = id; }
    bool HasSpawnId(uint8_t id) const { return SpawnInstanceId == id; }
    void SetOnKilledAction(OnKilledAction action) { _onKilledAction = std::move(action); }
    void SetOnReachedTargetAction(OnReachedEndTargetAction action) {
        _onReachedEndTargetAction = std::move(action);
    }

    void InitGhost(const Scriptable::GhostDataScriptable& data, int representedLaneIndex,
                   int targetPosY, float lagDifference, bool isLocalGhost);
    void AddMovementEffect(const MovementEffectParam& effectParam);
    void ActivatePowerUpUnitEffect(Core::WeaponType weaponType, float effectDuration);
    void OnAffectedUnitEffectFinished(IPowerUpUnitEffect* effect);
    void OnBulletTargetedGhost() { Targeted = true; }
    void KnockBackGhost(float knockBackAmt);
    void PrePauseCachedPosition();
    void AppResumePosSync(int64_t pauseTimeDiffInTicks);

    bool TargetOnOpposite() const { return _targetPosY > 0; }
    float TargetPosZ() const { return TargetOnOpposite() ? 0.2f : -0.2f; }
    float MovementProgress() const;
    float FinalisedMovementSpeed() const;
    Engine::Transform& PivotTransform() const {
        return ghostPivotTransform ? *ghostPivotTransform : transform();
    }
    const std::vector<MovementEffectParam>& MovementEffects() const { return _movementEffects; }
    // Playback speed of the walking animation (0 while frozen).
    float AnimationSpeed() const { return _animationSpeed; }
    float CachedEntryPos() const { return cachedEntryPos; }
    int TargetPosY() const { return _targetPosY; }
    const std::string& SpeedText() const { return _speedText; }
    const std::string& ProgText() const { return _progText; }

    bool IsLocalGhost = false;
    int LaneIndex = 0;
    uint8_t SpawnInstanceId = 0;
    bool Targeted = false;

    void OnDisable() override;

  private:
    Engine::Coroutine IeMovement(float lagDifference);
    Engine::Coroutine IeKnockBack(float targetY);
    // Whether the ghost, at its current y, has come within 0.01 of p.
    bool IsReached(float p) const;
    void KillGhostOnBarrier();
    void CheckExpiredMovementEffect();
    void WalkStep(Engine::Vector3 endPoint, float& rememberedAnimSpeed);
    Engine::Vector3 GetComplexLaggedOffsetPos(int64_t pausedTimeTicks) const;
    // z of 0 is nudged off the plane so straight-line moves keep their direction.
    Engine::Vector3 NudgedZ(Engine::Vector3 p) const;

    float _movementSpeed = 2.0f;
    float _onLaggedMovementSpeed = 10.0f;
    OnKilledAction _onKilledAction;
    OnReachedEndTargetAction _onReachedEndTargetAction;
    float _pauseCachedY = 0.0f;
    bool _pauseCachedSuccessfully = false;
    int _targetPosY = -20;
    float cachedEntryPos = 0.0f;
    Engine::CoroutineHandle coMovementCoroutine;
    std::vector<MovementEffectParam> _movementEffects;
    std::vector<IPowerUpUnitEffect*> _powerUpUnitEffects;
    IGhostEffects* _effectsManager = nullptr;
    Engine::Ref<Engine::Object> _effectsManagerLife;  // the manager may end before its ghosts
    bool _effectsIsObject = false;
    float _animationSpeed = 1.0f;
    bool _onBoard = false;  // between InitGhost and removal
    std::string _speedText, _progText;
};

}  // namespace Corvane::Gameplay::Units
