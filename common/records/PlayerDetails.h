/*
 * Reads and writes the pieces of an account as value records. Weapons and characters mark their
 * type as a list key, so a type that cannot be read costs the whole entry, while chests and items
 * fall back to the default type. Item alone has hooks, which run after its fields are read or
 * written.
 */
#pragma once
// The parts of a player's account: chests in their slots, weapons with levels and cards,
// characters with their unlock state, a pending leaving penalty and item stock.

#include <algorithm>
#include <string>

#include "common/records/JsonRecord.h"
#include "common/records/RecordEnums.h"
#include "common/records/SharedTypes.h"

namespace Corvane::Core {

struct PlayerChestDetails {
    std::string chestName;
    ChestType chestType = ChestType::None;
    int atSlot = 0;
    bool isOpened = false;
    double timeRemaining = 0;  // seconds until unlocked

    bool operator==(const PlayerChestDetails&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("chestName", r.chestName);
        a("chestType", r.chestType);
        a("atSlot", r.atSlot);
        a("isOpened", r.isOpened);
        a("timeRemaining", r.timeRemaining);
    }
};

struct PlayerWeaponDetails {
    WeaponType weaponType = WeaponType::Default;
    int weaponLevel = 0;  // 0: not unlocked
    int collectedCards = 0;
    int cardReqForUpgrade = 0;
    int coinReqForUpgrade = 0;

    bool operator==(const PlayerWeaponDetails&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        // KeyField acts on a type that is present but unreadable: the read fails and a list leaves
        // the entry out. An absent or null type is no failure and stays Default.
        a("weaponType", r.weaponType, KeyField);
        a("weaponLevel", r.weaponLevel);
        a("collectedCards", r.collectedCards);
        a("cardReqForUpgrade", r.cardReqForUpgrade);
        a("coinReqForUpgrade", r.coinReqForUpgrade);
    }
};

struct PlayerCharactersDetails {
    CharacterType characterType = CharacterType::JonesJr;
    bool isUnlocked = false;

    bool operator==(const PlayerCharactersDetails&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        // Without KeyField an unreadable type would pass for JonesJr and bring its isUnlocked flag
        // along.
        a("characterType", r.characterType, KeyField);
        a("isUnlocked", r.isUnlocked);
    }
};

struct DcPenaltyInfo {
    int trophyDeduct = 0;

    bool operator==(const DcPenaltyInfo&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("trophyDeduct", r.trophyDeduct);
    }
};

// Item stock; a quantity never goes below 0. Written under "quantity" and "Quantity" alike.
struct Item {
    ItemType type = ItemType::NONE;
    ItemCategory category = ItemCategory::None;
    int quantity = 0;

    // A value of -3 becomes 0. The member is public, so code that changes stock has to come
    // through here to keep the limit.
    void SetQuantity(int value) { quantity = std::max(0, value); }

    bool operator==(const Item&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("type", r.type);
        a("category", r.category);
        a("quantity", r.quantity);
    }
    // The reader detects this hook by name at compile time; if it is renamed, the clamp is skipped
    // without an error.
    void AfterRead() { SetQuantity(quantity); }
    // JSON keys are case-sensitive, so both entries stand side by side; Item's own reader takes
    // the exact "quantity" first.
    void AfterWrite(Json& out) const { out["Quantity"] = quantity; }
};

}  // namespace Corvane::Core
