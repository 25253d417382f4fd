/*
 * Copies one player's leaderboard record into the row's widgets, skipping any widget that was not
 * assigned, and colours the background by whether the row belongs to the current player.
 */
#include "game/menu/S_LeaderboardEntries.h"

#include "engine/platform/localisation/Localisation.h"
#include "game/menu/MenuLook.h"

namespace Corvane::Menu {

void S_LeaderboardEntries::InitLeaderboardEntries(const Core::LeaderboardPlayerDetails& details,
                                                  bool isMe) {
    _isMe = isMe;
    if (rankText) rankText->SetText(std::to_string(details.rank));
    if (nameText) nameText->SetText(details.name);
    if (trophyText)
        trophyText->SetText(Engine::Localisation::GetFormatted(
            "Leaderboard/EntriesTrophy", {std::to_string(details.currentTrophy)}));
    // Sprite and tint are both looked up by the equipped character, so a new character needs an
    // entry for each.
    if (avatarImage) {
        avatarImage->SetSprite(MenuLook::CharacterRound(details.equippedCharacterType));
        avatarImage->SetColor(MenuLook::CharacterTint(details.equippedCharacterType));
    }
    if (background) background->SetColor(isMe ? meBackground : normalBackground);
}

}  // namespace Corvane::Menu
