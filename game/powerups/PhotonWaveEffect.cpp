/*
 * Shows an explosion and removes a share of the activating side's ghosts. Awake caches the
 * particle effects, enabling hides the explosion again, and activation shows it, plays them and
 * starts the coroutine that does the removal. The share becomes a cap on the number of ghosts, and
 * the lane manager carries out the removal within it.
 */
#include "game/powerups/PhotonWaveEffect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "game/match/board/LaneManager.h"
#include "game/powerups/EffectsManager.h"
#include "game/ui/ParticleEffect.h"

namespace Corvane::Gameplay::PowerUps {

void PhotonWaveEffect::Awake() {
    WeaponPowerUpEffect::Awake();
    _waveExplosionPS.clear();
    if (!waveExplosionObject) return;
    // Looks at direct children only, and their order matters: IeWave stops the first effect found.
    Engine::Transform& t = waveExplosionObject->transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (auto* ps = t.GetChild(i)->gameObject().GetComponent<Core::ParticleEffect>())
            _waveExplosionPS.push_back(ps);
}

void PhotonWaveEffect::OnEnable() {
    // Hidden again on each enabling, so a reused object does not show the last explosion before it
    // is activated.
    if (waveExplosionObject) waveExplosionObject->SetActive(false);
    WeaponPowerUpEffect::OnEnable();
}

void PhotonWaveEffect::SetupDependencies(PlayerBehaviour* behaviour, bool isLocalPlayer,
                                         int weaponLevel, float lagOffset) {
    WeaponPowerUpEffect::SetupDependencies(behaviour, isLocalPlayer, weaponLevel, lagOffset);
    _laneManager = Lanes();
}

void PhotonWaveEffect::ActivateBehaviour() {
    if (waveExplosionObject) {
        waveExplosionObject->SetActive(true);
        for (Core::ParticleEffect* ps : _waveExplosionPS)
            ps->Play();
    }
    StopCoroutine(_wave);
    _wave = StartCoroutine(IeWave());
    PlaySound(Core::WeaponType::PhotonWave);
}

Engine::Coroutine PhotonWaveEffect::IeWave() {
    if (_waveExplosionPS.empty()) co_return;
    _waveExplosionPS.front()->Stop();  // what it has emitted plays out
    DestroyAllSpecificGhost();
    co_return;
}

int PhotonWaveEffect::GhostCap(float percent, int n) {
    // In whole hundredths, so 30 % of 10 is 3 and not 4 from float noise.
    double exact = static_cast<double>(percent) * n / 100.0;
    // Rounds a part of a ghost up: 25 % of 10 is 2.5 and gives 3, and 0 % gives 0.
    return static_cast<int>(std::ceil(exact - 1e-6));
}

void PhotonWaveEffect::DestroyAllSpecificGhost() {
    if (!_laneManager) return;
    int n = _laneManager->TotalNumberOfGhosts(IsLocalPlayer);
    if (n == 0) return;
    int cap = GhostCap(EffectValue(Core::WeaponType::PhotonWave, CurrentLevel), n);
    // The figure comes from the board itself and not from the cap, which is only an upper limit:
    // 10 before and 7 after count as 3.
    int before = _effectsManager ? _effectsManager->GhostsOnBoard(IsLocalPlayer) : 0;
    _laneManager->DestroySpecificGhosts(IsLocalPlayer, cap, 0.0f, 1.0f);
    if (_effectsManager)
        _effectsManager->CountRemoved(IsLocalPlayer,
                                      before - _effectsManager->GhostsOnBoard(IsLocalPlayer));
}

}  // namespace Corvane::Gameplay::PowerUps
