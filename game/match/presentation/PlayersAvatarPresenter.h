#pragma once
// Dresses both figures once the match is set up: the character each side plays and the weapon
// its shooter carries are looked up in the character and weapon tables, and each figure takes
// its pictures from those entries. A missing entry is logged and leaves that figure as it was.

#include "common/records/SharedTypes.h"
#include "engine/core/Component.h"

namespace Corvane::Gameplay {

class PlayerCharacter;
class PlayerFigure;
class PlayersManager;
namespace Scriptable {
class CharactersDataScriptable;
class WeaponDataScriptable;
}  // namespace Scriptable

class PlayersAvatarPresenter : public Engine::Component {
  public:
    PlayersManager* playersManager = nullptr;
    PlayerCharacter* localCharacter = nullptr;
    PlayerCharacter* opponentCharacter = nullptr;
    PlayerFigure* localFigure = nullptr;
    PlayerFigure* opponentFigure = nullptr;
    const Scriptable::CharactersDataScriptable* charactersData = nullptr;
    const Scriptable::WeaponDataScriptable* weaponData = nullptr;

    // Both figures, from the characters given and the shooters' weapons.
    void PlayersAvatarSetup(Core::CharacterType localAvatarType,
                            Core::CharacterType opponentAvatarType);
    // One figure; false (logged) when either table lacks the entry.
    static bool SetupFigure(PlayerFigure& figure,
                            const Scriptable::CharactersDataScriptable& characters,
                            const Scriptable::WeaponDataScriptable& weapons,
                            Core::CharacterType characterType, Core::WeaponType weaponType);

    // Waits for the match set-up, then dresses the figures once.
    void LateUpdate() override;
    bool Applied() const { return _applied; }

  private:
    bool _applied = false;
};

}  // namespace Corvane::Gameplay
