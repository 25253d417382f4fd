#pragma once
// The opponent's figure at the top of the board, seen from the front: a body per pose, a head
// over the weapon in the middle poses, and the weapon as the opponent's figure holds it. Turned
// right, the figure holds the weapon in one of two hand postures (the weapon's): each posture
// group has its back hand, the weapon and its front hand, and only the weapon's group shows.

#include <vector>

#include "game/match/presentation/PlayerFigure.h"

namespace Corvane::Gameplay {

class OpponentPlayerFigure final : public PlayerFigure {
  public:
    Holder leftAimBodyRenderer;
    Holder leftFireBodyRenderer;
    Holder midAimHeadRenderer;
    Holder midAimBodyRenderer;
    Holder midFireHeadRenderer;
    Holder midFireBodyRenderer;
    Holder rightAimBodyRenderer;
    Holder rightFireBodyRenderer;
    Holder leftAimWeaponRenderer;
    Holder leftFireWeaponRenderer;
    Holder midAimWeaponRenderer;
    Holder midFireWeaponRenderer;
    Holder rightAimHandAFrontRenderer;
    Holder rightAimHandABackRenderer;
    Holder rightFireHandAFrontRenderer;
    Holder rightFireHandABackRenderer;
    Holder rightAimHandBFrontRenderer;
    Holder rightAimHandBBackRenderer;
    Holder rightFireHandBFrontRenderer;
    Holder rightFireHandBBackRenderer;
    Holder rightAimHandAWeaponRenderer;
    Holder rightFireHandAWeaponRenderer;
    Holder rightAimHandBWeaponRenderer;
    Holder rightFireHandBWeaponRenderer;

    Engine::Ref<Engine::GameObject> handAAimPostureObject;
    Engine::Ref<Engine::GameObject> handAFirePostureObject;
    Engine::Ref<Engine::GameObject> handBAimPostureObjects;
    Engine::Ref<Engine::GameObject> handBFirePostureObjects;

    void SetupSprites(const Scriptable::CharacterSpriteGroup& characterSpriteGroup,
                      const Scriptable::WeaponSpritesParam& weaponSpritesParam) override;
    std::vector<Engine::SpriteRenderer*> Holders() const override;
};

}  // namespace Corvane::Gameplay
