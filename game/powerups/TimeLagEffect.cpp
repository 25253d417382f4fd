/*
 * Slows the ghosts of one side by a factor that is kept in memory XORed with a key. While the
 * effect lives, a coroutine swaps that key at random intervals without changing the value.
 */
#include "game/powerups/TimeLagEffect.h"

#include <bit>

#include "engine/core/EngineRandom.h"
#include "game/match/board/LaneManager.h"

namespace Corvane::Gameplay::PowerUps {

void ObscuredFloat::Set(float value) {
    // The float 0.4 has the bits 3ECCCCCD in hex; with a key of 1 they are stored as 3ECCCCCC.
    _hidden = std::bit_cast<uint32_t>(value) ^ _key;
}

float ObscuredFloat::Get() const {
    return std::bit_cast<float>(_hidden ^ _key);
}

void ObscuredFloat::Rekey(uint32_t newKey) {
    // The value has to be decoded before the key changes, since the new key cannot undo the old
    // mask.
    float value = Get();
    _key = newKey;
    Set(value);
}

void TimeLagEffect::OnEnable() {
    WeaponPowerUpEffect::OnEnable();
    StopCoroutine(_rekey);
    _rekey = StartCoroutine(IeRekey());
}

Engine::Coroutine TimeLagEffect::IeRekey() {
    while (true) {
        co_await Engine::WaitForSeconds{Engine::EngineRandom::Range(0.5f, 1.5f)};
        // Starting at 1 keeps the key from being zero, which would leave the bits unmasked.
        slowDownMultiplier.Rekey(static_cast<uint32_t>(Engine::EngineRandom::Range(1, 0x7FFFFFFF)));
    }
}

void TimeLagEffect::SetupDependencies(PlayerBehaviour* behaviour, bool isLocalPlayer,
                                      int weaponLevel, float lagOffset) {
    WeaponPowerUpEffect::SetupDependencies(behaviour, isLocalPlayer, weaponLevel, lagOffset);
    _laneManager = Lanes();
}

void TimeLagEffect::ActivateBehaviour() {
    float duration = EffectValue(Core::WeaponType::TimeLag, CurrentLevel);
    float multiplier = slowDownMultiplier.Get();
    if (_laneManager)
        for (int lane = 0; lane < _laneManager->MaxLanes(); ++lane)
            _laneManager->ApplyMovementEffectToAll(lane, IsLocalPlayer, multiplier, duration,
                                                   LagOffset, Core::WeaponType::TimeLag);
    PlaySound(Core::WeaponType::TimeLag);
}

}  // namespace Corvane::Gameplay::PowerUps
