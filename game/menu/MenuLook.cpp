/*
 * Turns character and weapon types into picture paths and tints for the menu.
 */
#include "game/menu/MenuLook.h"

#include "common/records/EnumNames.h"
#include "game/ui/IconsCentre.h"

namespace Corvane::Menu {

// The type is ignored because one drawing serves them all; CharacterTint tells them apart.
std::string MenuLook::CharacterBody(Core::CharacterType) {
    return "Sprites/Characters/JonesJr/EnemyMidAimBody.svg";
}

std::string MenuLook::CharacterRound(Core::CharacterType type) {
    if (auto round = Core::IconsCentre::Instance().GetCharacterRoundIcon(type);
        round && !round->empty())
        return *round;
    return CharacterBody(type);
}

Engine::Color MenuLook::CharacterTint(Core::CharacterType type) {
    static const unsigned tints[] = {0xFFFFFF, 0xB8F0C8, 0xA8A8C8, 0xFFD8E8,
                                     0xFFB0A0, 0xC8B8FF, 0xFFE8A0, 0xE0C8A8};
    int i = static_cast<int>(type);
    // A type outside the table falls back to white: 1 gives 0xB8F0C8, 8 gives 0xFFFFFF.
    return Engine::Color::FromRgb(i >= 0 && i < 8 ? tints[i] : 0xFFFFFF);
}

std::string MenuLook::WeaponPicture(Core::WeaponType type) {
    // The enum name is also the folder name, so the two must change together.
    return "Sprites/Weapons/" + Core::EnumName(type) + "/EnemyMidAim.svg";
}

}  // namespace Corvane::Menu
