/*
 * Describes a catalogue entry by its type, texts and price, and maps it to JSON through Fields. It
 * holds what is the same for every player; what a player owns is kept in the account's records.
 */
#pragma once
// One playable character of the configuration's catalogue, with its shop price.

#include <string>

#include "common/records/JsonRecord.h"
#include "common/records/SharedTypes.h"

namespace Corvane::Core {

struct CharacterGameInfo {
    CharacterType characterType = CharacterType::JonesJr;
    std::string characterName;
    std::string characterShortDesc;
    std::string characterLongDesc;
    CurrencyType currencyType = CurrencyType::Gems;
    // Counted in currencyType, so the two must be read together: 100 with Gems is 100 gems.
    int cost = 0;
    bool limited = false;

    bool operator==(const CharacterGameInfo&) const = default;

    template <class A, class R>
    static void Fields(A& a, R& r) {
        // The one field passed with KeyField, as it identifies the entry within the catalogue.
        a("characterType", r.characterType, KeyField);
        a("characterName", r.characterName);
        a("characterShortDesc", r.characterShortDesc);
        a("characterLongDesc", r.characterLongDesc);
        a("currencyType", r.currencyType);
        a("cost", r.cost);
        a("limited", r.limited);
    }
};

}  // namespace Corvane::Core
