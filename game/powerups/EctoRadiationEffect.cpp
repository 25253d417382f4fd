/*
 * Launches a homing bolt at each of the nearest ghosts and keeps the effect object active until
 * those bolts are gone. Set-up fixes how many ghosts to hit, activation picks them and fires, and
 * every arrival returns through a callback that asks the shooting behaviour for the kill. The bolt
 * list filled at activation is what the hiding coroutine later polls, so the end of the life span
 * only begins the wait.
 */
#include "game/powerups/EctoRadiationEffect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "game/match/board/Ghost.h"
#include "game/match/board/LaneManager.h"
#include "game/match/shooting/Bullet.h"
#include "game/match/shooting/PlayerBehaviour.h"
#include "game/powerups/EffectsManager.h"

namespace Corvane::Gameplay::PowerUps {

void EctoRadiationEffect::SetupDependencies(PlayerBehaviour* behaviour, bool isLocalPlayer,
                                            int weaponLevel, float lagOffset) {
    WeaponPowerUpEffect::SetupDependencies(behaviour, isLocalPlayer, weaponLevel, lagOffset);
    _laneManager = Lanes();
    double stat = EffectValue(Core::WeaponType::EctoRadiation, weaponLevel);
    // The small addition keeps float noise from losing a ghost: 2.9999999 gives 3, while a true
    // 2.5 still gives 2.
    _unitsToAffect = static_cast<int>(std::floor(stat + 1e-6));
}

// Scans for the smallest distance once per pick and removes the winner from its own copy of the
// list. Distances 5, 2, 2 with a count of 2 yield the second ghost, then the third. A count above
// the list size returns the whole list sorted, zero or less returns nothing, and null entries are
// not allowed.
std::vector<Units::Ghost*> EctoRadiationEffect::PickNearest(std::vector<Units::Ghost*> candidates,
                                                            Engine::Vector2 from, int count) {
    std::vector<float> distances;
    distances.reserve(candidates.size());
    for (Units::Ghost* g : candidates) {
        Engine::Vector3 p = g->transform().position();
        distances.push_back(Engine::Vector2::Distance(from, Engine::Vector2(p.x, p.y)));
    }
    std::vector<Units::Ghost*> picked;
    while (static_cast<int>(picked.size()) < count && !candidates.empty()) {
        size_t best = 0;
        for (size_t i = 1; i < candidates.size(); ++i)
            if (distances[i] < distances[best]) best = i;
        picked.push_back(candidates[best]);
        // Both lists lose the same index, since distances[i] must keep describing candidates[i].
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(best));
        distances.erase(distances.begin() + static_cast<std::ptrdiff_t>(best));
    }
    return picked;
}

void EctoRadiationEffect::ActivateBehaviour() {
    // Bolts remembered from an earlier use of this object must not hold up the next hiding.
    _bullets.clear();
    if (!_laneManager || !playerBehaviour) return;
    if (_laneManager->TotalNumberOfGhosts(IsLocalPlayer) == 0) return;
    Engine::Vector3 at = transform().position();
    std::vector<Units::Ghost*> candidates = _laneManager->GetAllGhosts(IsLocalPlayer);
    // Worked out before the list is moved away below, as its size cannot be relied on afterwards.
    int count = std::min(static_cast<int>(candidates.size()), _unitsToAffect);
    // A bolt can land long after this call returns, so the callback holds a reference it can test
    // instead of a bare this.
    Engine::Ref<EctoRadiationEffect> self(this);
    for (Units::Ghost* ghost : PickNearest(std::move(candidates), {at.x, at.y}, count)) {
        Bullet* bolt = playerBehaviour->GetBullet(Core::WeaponType::EctoRadiation);
        // When no bullet is to be had the remaining ghosts go without one, but those already
        // launched carry on.
        if (!bolt) break;
        bolt->transform().SetPosition(Engine::Vector3(at.x, at.y, 0.0f));
        bolt->CommenceFiring(
            ghost,
            [self](Units::Ghost* target, Core::WeaponType type) {
                if (self) self->OnBulletReachedGhost(target, type);
            },
            0.0f);
        ghost->OnBulletTargetedGhost();
        _bullets.emplace_back(bolt);
    }
    PlaySound(Core::WeaponType::EctoRadiation);
}

void EctoRadiationEffect::OnBulletReachedGhost(Units::Ghost* ghostTarget,
                                               Core::WeaponType powerUpType) {
    if (!playerBehaviour) return;
    if (!ghostTarget) {
        playerBehaviour->OnKillFailed(IsLocalPlayer);
        return;
    }
    // The state before and after the kill is compared so that a ghost already off the board is not
    // added to the removal figure.
    bool wasOnBoard = ghostTarget->gameObject().activeSelf();
    playerBehaviour->KillGhost(ghostTarget, powerUpType);
    if (wasOnBoard && !ghostTarget->gameObject().activeSelf() && _effectsManager)
        _effectsManager->CountRemoved(IsLocalPlayer, 1);
}

void EctoRadiationEffect::OnLifeSpanEnds() {
    // Stopping an earlier wait first leaves a single coroutine to clear the list and hide the
    // object.
    StopCoroutine(_hiding);
    _hiding = StartCoroutine(IeHideAfterBolts());
}

Engine::Coroutine EctoRadiationEffect::IeHideAfterBolts() {
    auto anyShown = [this] {
        // A bolt counts as gone when its reference is empty or its object is inactive; with no
        // bolts the wait below is skipped.
        for (const auto& bolt : _bullets)
            if (bolt && bolt->gameObject().activeSelf()) return true;
        return false;
    };
    while (anyShown())
        co_await Engine::NextFrame{};
    _bullets.clear();
    gameObject().SetActive(false);
}

}  // namespace Corvane::Gameplay::PowerUps
