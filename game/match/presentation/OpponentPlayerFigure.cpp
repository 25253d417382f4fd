/*
 * Puts a character's and a weapon's sprite names into the opponent figure's picture holders and
 * lists those holders for inspection. SetupSprites first fills the left and middle poses and the
 * right-turned bodies, which do not depend on the hand posture, then lets the weapon's
 * handPostureType choose which right-turned group gets hands and weapon. An unlinked holder or
 * posture object is skipped, so a partly wired figure can still be dressed.
 */
#include "game/match/presentation/OpponentPlayerFigure.h"

#include "engine/core/GameObject.h"

namespace Corvane::Gameplay {

namespace {
// Tolerates an unlinked object and calls SetActive only when the state would change.
void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (object && object->activeSelf() != active) object->SetActive(active);
}
}  // namespace

void OpponentPlayerFigure::SetupSprites(const Scriptable::CharacterSpriteGroup& c,
                                        const Scriptable::WeaponSpritesParam& w) {
    Set(leftAimBodyRenderer, c.enemyLeftAimBodySprite);
    Set(leftFireBodyRenderer, c.enemyLeftFireBodySprite);
    Set(midAimHeadRenderer, c.enemyMidAimHeadSprite);
    Set(midAimBodyRenderer, c.enemyMidAimBodySprite);
    Set(midFireHeadRenderer, c.enemyMidFireHeadSprite);
    Set(midFireBodyRenderer, c.enemyMidFireBodySprite);
    Set(rightAimBodyRenderer, c.enemyRightAimBodySprite);
    Set(rightFireBodyRenderer, c.enemyRightFireBodySprite);
    Set(leftAimWeaponRenderer, w.enemyLeftAimWeaponSprite);
    Set(leftFireWeaponRenderer, w.enemyLeftFireWeaponSprite);
    Set(midAimWeaponRenderer, w.enemyMidAimWeaponSprite);
    Set(midFireWeaponRenderer, w.enemyMidFireWeaponSprite);

    // Aim and fire switch together, so the right-turned figure keeps one posture through a shot.
    // Both branches use the same two weapon sprites, enemyRightAimWeaponSprite and
    // enemyRightFireWeaponSprite; the posture just decides which holders receive them. The other
    // posture's holders are not touched.
    if (w.handPostureType == Core::HandPostureType::HandB) {
        SetActive(handAAimPostureObject, false);
        SetActive(handAFirePostureObject, false);
        SetActive(handBAimPostureObjects, true);
        SetActive(handBFirePostureObjects, true);
        Set(rightAimHandBFrontRenderer, c.enemyRightAimHandBFrontSprite);
        Set(rightAimHandBBackRenderer, c.enemyRightAimHandBBackSprite);
        Set(rightFireHandBFrontRenderer, c.enemyRightFireHandBFrontSprite);
        Set(rightFireHandBBackRenderer, c.enemyRightFireHandBBackSprite);
        Set(rightAimHandBWeaponRenderer, w.enemyRightAimWeaponSprite);
        Set(rightFireHandBWeaponRenderer, w.enemyRightFireWeaponSprite);
    } else {
        // The figure is built holding hand A, so its groups are left as they stand.
        Set(rightAimHandAFrontRenderer, c.enemyRightAimHandAFrontSprite);
        Set(rightAimHandABackRenderer, c.enemyRightAimHandABackSprite);
        Set(rightFireHandAFrontRenderer, c.enemyRightFireHandAFrontSprite);
        Set(rightFireHandABackRenderer, c.enemyRightFireHandABackSprite);
        Set(rightAimHandAWeaponRenderer, w.enemyRightAimWeaponSprite);
        Set(rightFireHandAWeaponRenderer, w.enemyRightFireWeaponSprite);
    }
}

// Lists both hand postures whichever the weapon uses, so after one SetupSprites call six entries
// (two backs, two fronts, two weapons) still have what they had before. An unlinked holder appears
// as a null entry, which callers have to check.
std::vector<Engine::SpriteRenderer*> OpponentPlayerFigure::Holders() const {
    return {leftAimBodyRenderer.get(),         leftFireBodyRenderer.get(),
            midAimHeadRenderer.get(),          midAimBodyRenderer.get(),
            midFireHeadRenderer.get(),         midFireBodyRenderer.get(),
            rightAimBodyRenderer.get(),        rightFireBodyRenderer.get(),
            leftAimWeaponRenderer.get(),       leftFireWeaponRenderer.get(),
            midAimWeaponRenderer.get(),        midFireWeaponRenderer.get(),
            rightAimHandAFrontRenderer.get(),  rightAimHandABackRenderer.get(),
            rightFireHandAFrontRenderer.get(), rightFireHandABackRenderer.get(),
            rightAimHandBFrontRenderer.get(),  rightAimHandBBackRenderer.get(),
            rightFireHandBFrontRenderer.get(), rightFireHandBBackRenderer.get(),
            rightAimHandAWeaponRenderer.get(), rightFireHandAWeaponRenderer.get(),
            rightAimHandBWeaponRenderer.get(), rightFireHandBWeaponRenderer.get()};
}

}  // namespace Corvane::Gameplay
