#pragma once
// The menu's pictures and colours in one place: a character's body and round picture, a
// weapon's picture and the palette the menu's builders share.

#include <string>

#include "common/records/SharedTypes.h"
#include "engine/ui/Color.h"

namespace Corvane::Menu {

class MenuLook {
  public:
    static std::string CharacterBody(Core::CharacterType type);
    // The avatar: the character's round picture from the icon tables, else its body.
    static std::string CharacterRound(Core::CharacterType type);
    // Characters share one drawing; each wears a colour of its own.
    static Engine::Color CharacterTint(Core::CharacterType type);
    static std::string WeaponPicture(Core::WeaponType type);

    static Engine::Color Night() { return Engine::Color::FromRgb(0x1B1530); }
    static Engine::Color Panel() { return Engine::Color::FromRgb(0x2A2148); }
    static Engine::Color Gold() { return Engine::Color::FromRgb(0xF2C14E); }
    static Engine::Color Haze() { return Engine::Color::FromRgb(0xB9AED6); }
    static Engine::Color Green() { return Engine::Color::FromRgb(0x3FA34D); }
};

}  // namespace Corvane::Menu
