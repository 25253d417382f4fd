#pragma once
// One player's shooter, at the bottom (local) or the top (opponent) of the board: it plays the
// firing animation toward the target's lane, launches a bullet from its muzzle, and on impact
// has the kill counted and charges its weapon's power-up. A charged aimed or bullet-based
// power-up shows its glow and waits for the next shot; an instant one starts at once.

#include <string>

#include "common/records/SharedTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Animator.h"
#include "game/match/play/IPlayerCharacter.h"
#include "game/match/scriptable/WeaponParam.h"

namespace Corvane::Gameplay::Units {
class Ghost;
}

namespace Corvane::Gameplay {

class Bullet;
class PlayerBehaviour;

class PlayerCharacter : public Engine::Component, public IPlayerCharacter {
  public:
    Engine::Animator* characterAnimator = nullptr;
    float fireAnimationDuration = 0.5f;
    Engine::GameObject* powerUpReadyObject = nullptr;
    Engine::Transform* aimingPivotTransform = nullptr;

    void SetPlayerBehaviour(PlayerBehaviour* owner) { _playerBehaviour = owner; }
    void SetupPlayerData(Core::WeaponType weaponType, int weaponLevel, bool isLocalPlayer) override;
    void ShootAtGhost(Units::Ghost* theGhost, Bullet* bulletToUse, float commandDelayed = 0.0f);
    void OnBulletReachedGhost(Units::Ghost* ghostTarget, Core::WeaponType bulletWeaponTypeSource);
    void IncrementPowerUpKillCount();
    void ResetPowerUpKillCount();
    void SetActivePowerUpReadyObj(bool value);
    // Pictures of the character and its weapon (the presentation fills these in).
    virtual void SetupSprites() {}

    bool PowerUpReady() const;
    Core::PowerUpActivationType PowerUpPowerUpActivationType() const {
        return _weaponParam.powerUpActivationType;
    }
    Engine::Vector2 FiringPivotPos() const;
    Core::WeaponType WeaponType() const { return _weaponType; }
    int WeaponLevel() const { return _weaponLevel; }
    bool IsLocalPlayer() const { return _isLocalPlayer; }
    int PowerUpKillCharge() const { return _powerUpKillCharge; }
    int PowerUpKillActivationNum() const { return _powerUpKillActivationNum; }

    // The firing animation last asked for ("LeftFire", "MidFire", "RightFire") and how often.
    const std::string& LastFireAnimation() const { return _lastFireAnimation; }
    int FireAnimationPlays() const { return _fireAnimationPlays; }
    static const char* FireAnimationFor(int laneIndex, int laneCount);

  private:
    PlayerBehaviour* _playerBehaviour = nullptr;
    bool _isLocalPlayer = false;
    Core::WeaponType _weaponType = Core::WeaponType::Default;
    Scriptable::WeaponParam _weaponParam;
    int _weaponLevel = 1;
    int _powerUpKillCharge = 0;
    int _powerUpKillActivationNum = 100;
    std::string _lastFireAnimation;
    int _fireAnimationPlays = 0;
};

// The local player's shooter at the bottom of the screen.
class LocalPlayerCharacter final : public PlayerCharacter {};

// The opponent's shooter at the top; its weapon picture follows the weapon's hand posture.
class OpponentPlayerCharacter final : public PlayerCharacter {};

}  // namespace Corvane::Gameplay
