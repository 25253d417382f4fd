/*
 * Starts the power-up countdown for either side and, for the local player only, hooks into the
 * shooting so that each reported shot triggers more. The listener and the glow last until the
 * deactivation callback that belongs to the newest activation.
 */
#include "game/powerups/DualShotEffect.h"

#include "game/match/shooting/PlayerBehaviour.h"

namespace Corvane::Gameplay::PowerUps {

void DualShotEffect::SetupDependencies(PlayerBehaviour* behaviour, bool isLocalPlayer,
                                       int weaponLevel, float lagOffset) {
    WeaponPowerUpEffect::SetupDependencies(behaviour, isLocalPlayer, weaponLevel, lagOffset);
    _shooting = behaviour;
}

void DualShotEffect::ActivateBehaviour() {
    float duration = EffectValue(Core::WeaponType::DualShot, CurrentLevel);
    effectDuration = duration;
    if (!_shooting) return;
    _shooting->OnPowerUpActivated(IsLocalPlayer, duration);
    if (!IsLocalPlayer) return;
    // Does nothing if the listener is still there from an earlier activation, so overlapping
    // activations do not multiply the extra shots.
    AddListenerToOnShootGhost();
    _shooting->SetLocalPlayerPowerUpVFX(true);
    // Each callback remembers its own number. If a second activation raises the count from 1 to 2
    // before the first has ended, the callback holding 1 no longer matches and leaves the glow and
    // listener to the second.
    uint32_t activation = ++_activation;
    Engine::Ref<DualShotEffect> self(this);
    _shooting->SetOnPowerUpDeactive([self, activation] {
        if (self && self->_activation == activation) self->OnPowerUpDeactivate();
    });
}

void DualShotEffect::AddListenerToOnShootGhost() {
    if (!_shooting || _listenerToken >= 0) return;
    // The effect object goes back to its pool long before the countdown ends; the listener
    // lives on in the object, which pools never destroy during a match.
    Engine::Ref<DualShotEffect> self(this);
    _listenerToken = _shooting->OnShootGhost.Add([self](bool isLocal, int laneIndex) {
        if (self) self->ExtraShotAfterShootLogic(isLocal, laneIndex);
    });
}

void DualShotEffect::RemoveListenerToOnShootGhost() {
    if (!_shooting || _listenerToken < 0) return;
    _shooting->OnShootGhost.Remove(_listenerToken);
    _listenerToken = -1;
}

void DualShotEffect::OnPowerUpDeactivate() {
    // Moving the number on makes the callback just used stale, so calling it again has no effect.
    ++_activation;
    if (_shooting) _shooting->SetLocalPlayerPowerUpVFX(false);
    RemoveListenerToOnShootGhost();
}

void DualShotEffect::ExtraShotAfterShootLogic(bool isLocal, int laneIndex) {
    if (!_shooting) return;
    // An extraShot of 0 or less adds no shots.
    for (int i = 0; i < extraShot; ++i)
        _shooting->PlayerShootAtGhostBehaviour(isLocal, laneIndex, 0.0f);
}

}  // namespace Corvane::Gameplay::PowerUps
