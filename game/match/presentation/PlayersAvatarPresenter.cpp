/*
 * Chooses the pictures for both figures by character and weapon type. LateUpdate polls the players
 * manager until the match is set up, then calls PlayersAvatarSetup, which passes each linked
 * figure to SetupFigure with its shooter's weapon.
 */
#include "game/match/presentation/PlayersAvatarPresenter.h"

#include <string>

#include "common/records/EnumNames.h"
#include "engine/core/Log.h"
#include "game/match/play/PlayersManager.h"
#include "game/match/presentation/PlayerFigure.h"
#include "game/match/scriptable/CharactersDataScriptable.h"
#include "game/match/scriptable/WeaponDataScriptable.h"
#include "game/match/shooting/PlayerCharacter.h"

namespace Corvane::Gameplay {

bool PlayersAvatarPresenter::SetupFigure(PlayerFigure& figure,
                                         const Scriptable::CharactersDataScriptable& characters,
                                         const Scriptable::WeaponDataScriptable& weapons,
                                         Core::CharacterType characterType,
                                         Core::WeaponType weaponType) {
    const auto* character = characters.GetCharacterSpriteParam(characterType);
    const auto* weapon = weapons.GetWeaponParam(weaponType);
    // Both entries are needed before the figure is touched, so a failed lookup cannot leave it
    // half dressed.
    if (!character || !weapon) {
        Engine::Log::Warning("PlayersAvatarSetup: no pictures for character " +
                             std::string(Core::EnumName(characterType)) + " with weapon " +
                             std::string(Core::EnumName(weaponType)));
        return false;
    }
    figure.SetupSprites(character->spriteGroup, weapon->weaponSpritesParam);
    return true;
}

void PlayersAvatarPresenter::PlayersAvatarSetup(Core::CharacterType localAvatarType,
                                                Core::CharacterType opponentAvatarType) {
    // Set before the table check, so missing tables are logged once instead of every frame. A
    // direct call also counts, and LateUpdate then does nothing.
    _applied = true;
    if (!charactersData || !weaponData) {
        Engine::Log::Warning("PlayersAvatarSetup: the character or weapon table is missing");
        return;
    }
    // A side without a shooter is dressed with the Default weapon type.
    auto weaponOf = [](const PlayerCharacter* c) {
        return c ? c->WeaponType() : Core::WeaponType::Default;
    };
    // The sides are independent: a failed lookup for one still lets the other be dressed.
    if (localFigure)
        SetupFigure(*localFigure, *charactersData, *weaponData, localAvatarType,
                    weaponOf(localCharacter));
    if (opponentFigure)
        SetupFigure(*opponentFigure, *charactersData, *weaponData, opponentAvatarType,
                    weaponOf(opponentCharacter));
}

void PlayersAvatarPresenter::LateUpdate() {
    if (_applied || !playersManager || !playersManager->IsSetUp()) return;
    PlayersAvatarSetup(playersManager->LocalAvatar(), playersManager->OpponentAvatar());
}

}  // namespace Corvane::Gameplay
