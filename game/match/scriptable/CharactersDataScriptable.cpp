/*
 * Loads the character table through the shared table reader and finds a character's entry by a
 * linear search.
 */
#include "game/match/scriptable/CharactersDataScriptable.h"

#include "game/match/scriptable/TableFile.h"

namespace Corvane::Gameplay::Scriptable {

std::optional<CharactersDataScriptable> CharactersDataScriptable::Load(
    const std::filesystem::path& file, std::string* error) {
    return LoadTableFile<CharactersDataScriptable>(file, error);
}

std::optional<CharactersDataScriptable> CharactersDataScriptable::LoadDefault(std::string* error) {
    return Load(Core::DataFilePath(DefaultFileName), error);
}

// Returns the first match, so a later duplicate of a type is never reached. An unlisted type gives
// null, which callers must check for.
const CharacterSpritesParam* CharactersDataScriptable::GetCharacterSpriteParam(
    Core::CharacterType characterType) const {
    for (const CharacterSpritesParam& param : characterSpritesParams)
        if (param.characterType == characterType) return &param;
    return nullptr;
}

}  // namespace Corvane::Gameplay::Scriptable
