/*
 * Linear searches through the icon tables of IconsCentre, with Holding joining a character's and a
 * weapon's entry into one set of picture names.
 */
#include "game/meta/loadout/LoadoutIcons.h"

#include "game/ui/IconsCentre.h"

namespace Corvane::Menu {

// Gives a pointer to an entry the caller does not own, or null when the type has no group.
const Core::WeaponIconGroup* LoadoutIcons::Weapon(Core::WeaponType type) {
    for (const auto& group : Core::IconsCentre::Instance().GetWeaponIconGroups())
        if (group.weaponType == type) return &group;
    return nullptr;
}

const Core::CharacterIconGroup* LoadoutIcons::Character(Core::CharacterType type) {
    for (const auto& group : Core::IconsCentre::Instance().GetCharacterIconGroups())
        if (group.characterType == type) return &group;
    return nullptr;
}

HeldWeaponLook LoadoutIcons::Holding(Core::CharacterType character, Core::WeaponType weapon) {
    HeldWeaponLook look;
    const Core::CharacterIconGroup* body = Character(character);
    const Core::WeaponIconGroup* held = Weapon(weapon);
    if (body) look.body = body->characterSprite;
    if (held) {
        look.weapon = held->wpnSprite;
        // The hands need both entries, since the weapon's handType picks them from the character's
        // group. Without a weapon entry only the body is filled; a hand that is not found stays
        // empty.
        if (body) {
            look.frontHand = body->GetFrontHand(held->handType).value_or("");
            look.backHand = body->GetBackHand(held->handType).value_or("");
        }
    }
    return look;
}

}  // namespace Corvane::Menu
