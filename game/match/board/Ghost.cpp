/*
 * Moves a ghost along its lane and handles what can interrupt the walk: catching up, knock-back,
 * app pauses and removal. InitGhost starts a single movement coroutine, which ends by reporting
 * barrier damage and deactivating the object. Knock-back replaces that coroutine with its own and
 * then starts a fresh walk. Deactivation leads to OnDisable, which shows the death effects,
 * releases attached power-up effects and reports the kill. The sign of the target y decides the
 * direction throughout: positive walks up, otherwise down.
 */
#include "game/match/board/Ghost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"

namespace Corvane::Gameplay::Units {

using Engine::Vector3;

namespace {

constexpr float ReachTolerance = 0.01f;
// In seconds. A smaller lag is ignored: at speed 2 it amounts to less than 0.1 units.
constexpr float CatchUpMinLag = 0.05f;
constexpr float KnockBackSpeed = 10.0f;
constexpr float EffectZ = 10.0f;

// Adding 0.5 rounds to the nearest tick. A float step such as 0.02 is stored slightly low, so
// plain truncation could lose a tick.
int64_t FixedStepTicks() {
    return static_cast<int64_t>(static_cast<double>(Engine::Time::fixedDeltaTime()) *
                                    static_cast<double>(Engine::TicksPerSecond) +
                                0.5);
}

}  // namespace

// If the manager is also an engine object, the Ref tracks its life and later calls are skipped
// once it is gone. For any other implementation the raw pointer is used as it is, so its owner
// must keep it alive as long as the ghost uses it.
void Ghost::SetupDependencies(IGhostEffects* effectsManager) {
    _effectsManager = effectsManager;
    auto* object = dynamic_cast<Engine::Object*>(effectsManager);
    _effectsManagerLife = object;
    _effectsIsObject = object != nullptr;
}

// Ghosts are pooled, so this resets what the previous use left behind. Position and ghostType must
// be set before the call: the current y becomes the limit for knock-backs, and the type selects
// the speed. The ghost may already be inactive on return if it starts at its barrier.
void Ghost::InitGhost(const Scriptable::GhostDataScriptable& data, int representedLaneIndex,
                      int targetPosY, float lagDifference, bool isLocalGhost) {
    _speedText.clear();
    _progText.clear();
    cachedEntryPos = transform().position().y;
    _targetPosY = targetPosY;
    _movementSpeed = data.GetSpeed(ghostType);
    _onLaggedMovementSpeed = data.ghostLaggedSpeed;
    Targeted = false;
    _movementEffects.clear();
    IsLocalGhost = isLocalGhost;
    LaneIndex = representedLaneIndex;
    _onBoard = true;
    StopCoroutine(coMovementCoroutine);
    coMovementCoroutine = StartCoroutine(IeMovement(lagDifference));
}

// The share of the way from y 0 to the barrier, clamped to 0..1: y -5 with target -20 gives 0.25.
// A target of 0 counts as arrived, which also avoids dividing by zero.
float Ghost::MovementProgress() const {
    float y = transform().position().y;
    if (TargetOnOpposite()) return Engine::Mathf::Clamp01(y / static_cast<float>(_targetPosY));
    if (_targetPosY == 0) return 1.0f;
    return Engine::Mathf::Clamp01(std::fabs(y) / std::fabs(static_cast<float>(_targetPosY)));
}

float Ghost::FinalisedMovementSpeed() const {
    // Most ghosts walk unaffected; the clock is read only when there is an effect to check.
    if (_movementEffects.empty()) return _movementSpeed;
    int64_t now = Engine::Time::WallClockTicks();
    float speed = _movementSpeed;
    for (const MovementEffectParam& e : _movementEffects)
        if (!e.HasEndedAt(now)) speed *= e.movementMultiplier;
    return speed;
}

void Ghost::AddMovementEffect(const MovementEffectParam& effectParam) {
    _movementEffects.push_back(effectParam);
}

// Having passed p also counts as reached, so a step beyond the mark is not missed. Walking down
// compares magnitudes: with p -20 and y -19.995 the remainder is 0.005, below the tolerance, so
// the ghost has arrived.
bool Ghost::IsReached(float p) const {
    float y = transform().position().y;
    bool notReached = TargetOnOpposite() ? (p - y >= ReachTolerance)
                                         : (std::fabs(p) - std::fabs(y) >= ReachTolerance);
    return !notReached;
}

Vector3 Ghost::NudgedZ(Vector3 p) const {
    if (p.z == 0.0f) p.z = TargetOnOpposite() ? 0.001f : -0.001f;
    return p;
}

Engine::Coroutine Ghost::IeMovement(float lagDifference) {
    Vector3 start = transform().position();
    // Drops a position remembered for a pause, since it belongs to the earlier movement.
    _pauseCachedSuccessfully = false;
    _pauseCachedY = start.y;
    const Vector3 endPoint(start.x, static_cast<float>(_targetPosY), TargetPosZ());
    const float direction = TargetOnOpposite() ? 1.0f : -1.0f;
    Vector3 lagPoint = start;
    // Where the ghost would be had it started on time: speed 2 and a lag of 0.5 seconds put the
    // point 1 unit ahead.
    lagPoint.y += direction * _movementSpeed * lagDifference;

    if (lagDifference >= CatchUpMinLag && !IsReached(lagPoint.y)) {
        // The lag point keeps walking while the ghost runs to it at the catch-up speed.
        while (true) {
            float dt = Engine::Time::fixedDeltaTime();
            lagPoint = NudgedZ(lagPoint);
            transform().SetPosition(Vector3::MoveTowards(transform().position(), lagPoint,
                                                         _onLaggedMovementSpeed * dt));
            // The gap closes at the difference of the two speeds. Running at 10 after a point that
            // walks at 2, a ghost 1 unit behind needs about 0.125 seconds. The point stops at the
            // barrier, so the chase has an end even if movement effects change its pace.
            lagPoint = Vector3::MoveTowards(lagPoint, endPoint, FinalisedMovementSpeed() * dt);
            if (IsReached(lagPoint.y)) break;
            co_await Engine::WaitForFixedUpdate{};
        }
    }

    float rememberedAnimSpeed = _animationSpeed;
    while (true) {
        // Tested before the wait, so a ghost placed on its barrier is removed without taking a
        // step.
        if (IsReached(static_cast<float>(_targetPosY))) {
            KillGhostOnBarrier();
            co_return;
        }
        co_await Engine::WaitForFixedUpdate{};
        WalkStep(endPoint, rememberedAnimSpeed);
    }
}

void Ghost::WalkStep(Vector3 endPoint, float& rememberedAnimSpeed) {
    float speed = FinalisedMovementSpeed();
    // The animation follows the ratio of current to base speed: 1 unaffected, 0.5 at half speed, 0
    // when frozen. A base speed of 0 gives 0 instead of a division by zero.
    float ratio = _movementSpeed != 0.0f ? speed / _movementSpeed : 0.0f;
    if (std::fabs(rememberedAnimSpeed - ratio) > 0.0001f) {
        _animationSpeed = ratio;
        rememberedAnimSpeed = ratio;
    }
    Vector3 p = NudgedZ(transform().position());
    transform().SetPosition(
        Vector3::MoveTowards(p, endPoint, speed * Engine::Time::fixedDeltaTime()));
    CheckExpiredMovementEffect();
    if (showDebugTexts) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "Prog: %.3f", MovementProgress());
        _progText = buf;
        std::snprintf(buf, sizeof buf, "Speed: %.2f", speed);
        _speedText = buf;
    }
}

void Ghost::CheckExpiredMovementEffect() {
    if (_movementEffects.empty()) return;
    int64_t now = Engine::Time::WallClockTicks();
    // Runs from the back so that erasing an entry does not shift those still to be checked.
    for (size_t i = _movementEffects.size(); i-- > 0;)
        if (_movementEffects[i].HasEndedAt(now))
            _movementEffects.erase(_movementEffects.begin() + static_cast<std::ptrdiff_t>(i));
}

void Ghost::KillGhostOnBarrier() {
    // The opponent's right is the local player's left.
    bool rightSideOfBarrier = IsLocalGhost ? LaneIndex > 1 : LaneIndex < 2;
    // The damage is reported before deactivation, because deactivating triggers the removal work
    // in OnDisable.
    if (_onReachedEndTargetAction) _onReachedEndTargetAction(rightSideOfBarrier);
    gameObject().SetActive(false);
}

void Ghost::ActivatePowerUpUnitEffect(Core::WeaponType weaponType, float effectDuration) {
    if (!_effectsManager || (_effectsIsObject && !_effectsManagerLife)) return;
    Vector3 pivot = PivotTransform().position();
    IPowerUpUnitEffect* effect = _effectsManager->ActivateUnitEffect(
        weaponType, Vector3(pivot.x, pivot.y, EffectZ), effectDuration, *this);
    if (effect) _powerUpUnitEffects.push_back(effect);
}

void Ghost::OnAffectedUnitEffectFinished(IPowerUpUnitEffect* effect) {
    auto it = std::find(_powerUpUnitEffects.begin(), _powerUpUnitEffects.end(), effect);
    if (it != _powerUpUnitEffects.end()) {
        _powerUpUnitEffects.erase(it);
    } else if (!_powerUpUnitEffects.empty()) {
        // An empty list is no cause for a warning: OnDisable empties it before notifying the
        // effects, and one may report back during that call.
        Engine::Log::Warning("Affected Unit Effects not found");
    }
}

// Pushes the ghost back towards its portal but not beyond its entry point. A ghost walking down
// that entered at y 0 and stands at -1 would land at 2 when pushed by 3, so the target becomes 0.
// An inactive ghost stays stopped.
void Ghost::KnockBackGhost(float knockBackAmt) {
    StopCoroutine(coMovementCoroutine);
    float y = transform().position().y;
    float targetY = TargetOnOpposite() ? y - knockBackAmt : y + knockBackAmt;
    if (TargetOnOpposite() ? targetY <= cachedEntryPos : targetY >= cachedEntryPos)
        targetY = cachedEntryPos;
    if (gameObject().activeInHierarchy())
        coMovementCoroutine = StartCoroutine(IeKnockBack(targetY));
}

// The push has a constant speed, so slowing or freezing effects do not weaken it.
Engine::Coroutine Ghost::IeKnockBack(float targetY) {
    auto shortOfTarget = [this, targetY] {
        float y = transform().position().y;
        return TargetOnOpposite() ? y >= targetY + ReachTolerance : y <= targetY - ReachTolerance;
    };
    while (shortOfTarget()) {
        co_await Engine::WaitForFixedUpdate{};
        Vector3 p = transform().position();
        Vector3 target(p.x, targetY, 0.0f);
        transform().SetPosition(Vector3::MoveTowards(
            NudgedZ(p), target, KnockBackSpeed * Engine::Time::fixedDeltaTime()));
    }
    // The handle now refers to the new walk, so a later knock-back stops the right coroutine. A
    // lag of 0 skips the catch-up phase.
    coMovementCoroutine = StartCoroutine(IeMovement(0.0f));
}

void Ghost::PrePauseCachedPosition() {
    _pauseCachedSuccessfully = true;
    _pauseCachedY = transform().position().y;
}

// Acts once per PrePauseCachedPosition, as the flag is consumed here. With constant speed during
// the pause a single multiplication is enough: from y -4 at speed 2, walking down for 3 seconds
// ends at -10. If an effect began or ended meanwhile, the pause is replayed in steps.
void Ghost::AppResumePosSync(int64_t pauseTimeDiffInTicks) {
    if (!_pauseCachedSuccessfully) return;
    _pauseCachedSuccessfully = false;
    int64_t now = Engine::Time::WallClockTicks();
    int64_t pauseStart = now - pauseTimeDiffInTicks;

    bool needsReplay = std::any_of(
        _movementEffects.begin(), _movementEffects.end(), [&](const MovementEffectParam& e) {
            return e.HasEndedAt(now) || e.effectStartTimeTicks > pauseStart;
        });
    Vector3 current = transform().position();
    Vector3 next = current;
    if (needsReplay) {
        // The replay must come before the clean-up, because effects that ended during the pause
        // still shaped part of the distance.
        next = GetComplexLaggedOffsetPos(pauseTimeDiffInTicks);
        CheckExpiredMovementEffect();
    } else {
        float direction = TargetOnOpposite() ? 1.0f : -1.0f;
        double seconds =
            static_cast<double>(pauseTimeDiffInTicks) / static_cast<double>(Engine::TicksPerSecond);
        next.y = _pauseCachedY + direction * static_cast<float>(FinalisedMovementSpeed() * seconds);
    }
    if (IsReached(static_cast<float>(_targetPosY))) {
        KillGhostOnBarrier();
        return;
    }
    float progress;
    if (TargetOnOpposite()) {
        progress = Engine::Mathf::Clamp01(next.y / static_cast<float>(_targetPosY));
    } else {
        progress = _targetPosY == 0
                       ? 1.0f
                       : Engine::Mathf::Clamp01(std::fabs(next.y) /
                                                std::fabs(static_cast<float>(_targetPosY)));
    }
    // Depth follows progress as it does on a normal walk: a quarter of the way to a target z of
    // -0.2 gives -0.05.
    transform().SetPosition(Vector3(next.x, next.y, progress * TargetPosZ()));
}

// Adds up the pause one physics step at a time, applying the effects that were running at each
// moment. At speed 2 with steps of 0.02, a one-second pause has 50 steps of 0.04 units; a freeze
// over half of them leaves about 1 unit instead of 2.
Vector3 Ghost::GetComplexLaggedOffsetPos(int64_t pausedTimeTicks) const {
    Vector3 current = transform().position();
    float y0 = current.y;
    if (std::fabs(current.y - _pauseCachedY) > 0.001f) y0 = _pauseCachedY;
    int64_t now = Engine::Time::WallClockTicks();
    // At least one tick, or a step length of 0 would keep the replay loop from advancing.
    int64_t stepTicks = std::max<int64_t>(1, FixedStepTicks());
    float dt = Engine::Time::fixedDeltaTime();
    float direction = TargetOnOpposite() ? 1.0f : -1.0f;
    for (int64_t t = now - pausedTimeTicks; t < now; t += stepTicks) {
        float v = _movementSpeed * direction;
        for (const MovementEffectParam& e : _movementEffects)
            if (e.IsRunningAt(t)) v *= e.movementMultiplier;
        y0 += v * dt;
    }
    return Vector3(current.x, y0, current.z);
}

void Ghost::OnDisable() {
    // Removal runs once per InitGhost. A pooled object that is disabled without having been put on
    // the board does nothing here.
    if (!_onBoard) return;
    _onBoard = false;
    bool effectsAlive = _effectsManager && (!_effectsIsObject || _effectsManagerLife);
    if (effectsAlive) {
        Vector3 pivot = PivotTransform().position();
        _effectsManager->ShowGhostOnDestroyEffect(Vector3(pivot.x, pivot.y, EffectZ));
    }
    std::vector<IPowerUpUnitEffect*> attached;
    // Swapped out first, so an effect that calls back into OnAffectedUnitEffectFinished cannot
    // change the list being walked.
    attached.swap(_powerUpUnitEffects);
    for (IPowerUpUnitEffect* effect : attached)
        effect->OnGhostKilled();
    if (effectsAlive) _effectsManager->PlaySfx("Ghost_Die");
    if (_onKilledAction) {
        // Called through a copy, so a callback that replaces _onKilledAction does not destroy the
        // function while it runs.
        OnKilledAction action = _onKilledAction;
        action(*this);
    }
}

}  // namespace Corvane::Gameplay::Units
