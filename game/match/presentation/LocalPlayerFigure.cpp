/*
 * Hands a character's body pictures and a weapon's pictures to the renderers of the local figure,
 * and lists those same renderers for code that treats them as a group. SetupSprites and Holders
 * each name every renderer by hand, so a new one has to be added to both.
 */
#include "game/match/presentation/LocalPlayerFigure.h"

namespace Corvane::Gameplay {

void LocalPlayerFigure::SetupSprites(const Scriptable::CharacterSpriteGroup& c,
                                     const Scriptable::WeaponSpritesParam& w) {
    Set(leftAimBodyRenderer, c.playerLeftAimBodySprite);
    Set(leftFireBodyRenderer, c.playerLeftFireBodySprite);
    Set(midAimBodyRenderer, c.playerMidAimBodySprite);
    Set(midFireBodyRenderer, c.playerMidFireBodySprite);
    Set(rightAimUpperBodyRenderer, c.playerRightAimUpperBodySprite);
    Set(rightAimBodyRenderer, c.playerRightAimBodySprite);
    Set(rightFireUpperBodyRenderer, c.playerRightFireUpperBodySprite);
    Set(rightFireBodyRenderer, c.playerRightFireBodySprite);
    // Each weapon picture goes to two renderers, aim and fire, so six renderers are filled from
    // three sprites.
    Set(leftAimWeaponRenderer, w.playerLeftWeaponSprite);
    Set(leftFireWeaponRenderer, w.playerLeftWeaponSprite);
    Set(midAimWeaponRenderer, w.playerMidWeaponSprite);
    Set(midFireWeaponRenderer, w.playerMidWeaponSprite);
    Set(rightAimWeaponRenderer, w.playerRightWeaponSprite);
    Set(rightFireWeaponRenderer, w.playerRightWeaponSprite);
}

std::vector<Engine::SpriteRenderer*> LocalPlayerFigure::Holders() const {
    // Gives 14 entries in a fixed order, eight bodies and then six weapons; none is left out,
    // whatever its state.
    return {leftAimBodyRenderer.get(),        leftFireBodyRenderer.get(),
            midAimBodyRenderer.get(),         midFireBodyRenderer.get(),
            rightAimUpperBodyRenderer.get(),  rightAimBodyRenderer.get(),
            rightFireUpperBodyRenderer.get(), rightFireBodyRenderer.get(),
            leftAimWeaponRenderer.get(),      leftFireWeaponRenderer.get(),
            midAimWeaponRenderer.get(),       midFireWeaponRenderer.get(),
            rightAimWeaponRenderer.get(),     rightFireWeaponRenderer.get()};
}

}  // namespace Corvane::Gameplay
