/*
 * Passes the bot's shots and its questions about the shooter on to the match's shooting behaviour,
 * held as a pointer it does not own. Without that behaviour a shot does nothing and no power-up is
 * active.
 */
#pragma once
// The match's shooting behaviour as the bot fires through it.

#include "game/bot/IBotShooter.h"
#include "game/match/shooting/PlayerBehaviour.h"
#include "game/match/shooting/PlayerCharacter.h"

namespace Corvane::Gameplay {

class PlayerBehaviourBotShooter final : public IBotShooter {
  public:
    explicit PlayerBehaviourBotShooter(PlayerBehaviour* shooting = nullptr) : _shooting(shooting) {}

    void PlayerShootAtGhostBehaviour(bool isLocalPlayer, int laneIndex, float lagOffset) override {
        if (_shooting) _shooting->PlayerShootAtGhostBehaviour(isLocalPlayer, laneIndex, lagOffset);
    }
    Core::WeaponType WeaponType(bool isLocalPlayer) const override {
        // Both the behaviour and its character may be absent; either gap gives the Default weapon.
        PlayerCharacter* character = _shooting ? _shooting->CharacterOf(isLocalPlayer) : nullptr;
        return character ? character->WeaponType() : Core::WeaponType::Default;
    }
    bool IsPowerUpActive(bool isLocalPlayer) const override {
        return _shooting && _shooting->IsPowerUpActive(isLocalPlayer);
    }

  private:
    PlayerBehaviour* _shooting;
};

}  // namespace Corvane::Gameplay
