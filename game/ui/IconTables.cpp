/*
 * Looks up picture names in the authored tables by a linear search, so the first of several
 * entries with the same type wins. The hand lookups fail silently, while the character and weapon
 * lookups also log a warning.
 */
#include "game/ui/IconTables.h"

#include "common/records/EnumNames.h"
#include "engine/core/Log.h"

namespace Corvane::Core {

// No value means the hand type has no entry; an empty string means the entry exists but names no
// picture.
std::optional<std::string> CharacterIconGroup::GetFrontHand(CharacterHandType handType) const {
    for (const auto& hands : allTypeOfHands)
        if (hands.handType == handType) return hands.frontHand;
    return std::nullopt;
}

std::optional<std::string> CharacterIconGroup::GetBackHand(CharacterHandType handType) const {
    for (const auto& hands : allTypeOfHands)
        if (hands.handType == handType) return hands.backHand;
    return std::nullopt;
}

// The warning concerns a missing entry only; an entry with an empty sprite name is returned
// without one.
std::optional<std::string> CharacterIconScriptable::GetCharacterSprite(CharacterType type) const {
    for (const auto& group : characterIconGroup)
        if (group.characterType == type) return group.characterSprite;
    Engine::Log::Warning(
        "No character sprite of this character type set in CharacterIconScriptable " +
        EnumName(type));
    return std::nullopt;
}

std::optional<std::string> WeaponIconScriptable::GetWeaponSprite(WeaponType type) const {
    for (const auto& group : weaponIconGroup)
        if (group.weaponType == type) return group.wpnSprite;
    Engine::Log::Warning("No weapon sprite of this weapon type set in WeaponIconScriptable " +
                         EnumName(type));
    return std::nullopt;
}

}  // namespace Corvane::Core
