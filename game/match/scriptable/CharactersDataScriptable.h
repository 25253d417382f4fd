/*
 * Pairs each character type with its group of pictures and keeps the pairs in one list. The Load
 * functions return a filled table or nothing, and lookups then go through that table.
 */
#pragma once
// The authored character table (assets/data/character_table.json): the pictures of each
// character, looked up by type for the two figures of a match.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/JsonRecord.h"
#include "common/records/SharedTypes.h"
#include "game/match/scriptable/CharacterSpriteGroup.h"

namespace Corvane::Gameplay::Scriptable {

struct CharacterSpritesParam {
    Core::CharacterType characterType = Core::CharacterType::JonesJr;
    CharacterSpriteGroup spriteGroup;

    bool operator==(const CharacterSpritesParam&) const = default;

    template <class A, class R>
    static void Fields(A& a, R& r) {
        // Of the two fields, only the type carries KeyField; it is also the value that lookups
        // compare.
        a("characterType", r.characterType, Core::KeyField);
        a("spriteGroup", r.spriteGroup);
    }
};

class CharactersDataScriptable {
  public:
    static constexpr std::string_view DefaultFileName = "character_table.json";

    std::vector<CharacterSpritesParam> characterSpritesParams;

    // Error may be null; when given, it is written only if loading fails.
    static std::optional<CharactersDataScriptable> Load(const std::filesystem::path& file,
                                                        std::string* error = nullptr);
    static std::optional<CharactersDataScriptable> LoadDefault(std::string* error = nullptr);

    // The pointer leads into characterSpritesParams, so it is valid only while the table lives and
    // the list is not changed.
    const CharacterSpritesParam* GetCharacterSpriteParam(Core::CharacterType characterType) const;

    bool operator==(const CharactersDataScriptable&) const = default;

    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("characterSpritesParams", r.characterSpritesParams);
    }
};

}  // namespace Corvane::Gameplay::Scriptable
