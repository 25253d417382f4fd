#pragma once
// The local player's figure at the bottom of the board, seen from behind: a body per pose,
// an upper body drawn over the weapon when turned right, and the weapon as the local figure
// holds it (one picture per direction, the same for aim and fire).

#include <vector>

#include "game/match/presentation/PlayerFigure.h"

namespace Corvane::Gameplay {

class LocalPlayerFigure final : public PlayerFigure {
  public:
    Holder leftAimBodyRenderer;
    Holder leftFireBodyRenderer;
    Holder midAimBodyRenderer;
    Holder midFireBodyRenderer;
    Holder rightAimUpperBodyRenderer;
    Holder rightAimBodyRenderer;
    Holder rightFireUpperBodyRenderer;
    Holder rightFireBodyRenderer;
    Holder leftAimWeaponRenderer;
    Holder leftFireWeaponRenderer;
    Holder midAimWeaponRenderer;
    Holder midFireWeaponRenderer;
    Holder rightAimWeaponRenderer;
    Holder rightFireWeaponRenderer;

    void SetupSprites(const Scriptable::CharacterSpriteGroup& characterSpriteGroup,
                      const Scriptable::WeaponSpritesParam& weaponSpritesParam) override;
    std::vector<Engine::SpriteRenderer*> Holders() const override;
};

}  // namespace Corvane::Gameplay
