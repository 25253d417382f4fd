/*
 * Plain value records for what an answer carries, such as a token, a balance, rewards or changed
 * equipment. Each lists its JSON keys once in Fields, which takes the visitor and the record as
 * template parameters, and larger records nest smaller ones. Members start at defined defaults and
 * compare by value.
 */
#pragma once
// The payloads of the web service's account, reward, match and chest answers.

#include <string>
#include <vector>

#include "common/records/EventsData.h"
#include "common/records/JsonRecord.h"
#include "common/records/PlayerDetails.h"

namespace Corvane::Core {

struct Token {
    std::string token;
    bool operator==(const Token&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("token", r.token);
    }
};

struct FreeGemData {
    // The underscores are part of the key. RecordReader::Find forgives a difference in case but
    // not in punctuation, so "Gem_Balance" would match this field while "gemBalance" would not.
    int gem_balance = 0;
    double next_redeem_time_in_seconds = 0;
    bool operator==(const FreeGemData&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("gem_balance", r.gem_balance);
        a("next_redeem_time_in_seconds", r.next_redeem_time_in_seconds);
    }
};

struct MatchResultData {
    // Starts at None, so a result without a chest differs from one that grants a real chest type.
    ChestType chest_get = ChestType::None;
    // A signed change rather than a new total, so a loss can be carried as a negative number.
    int trophy_change = 0;
    int gold_get = 0;
    std::vector<EventsData> eventDatas;
    bool operator==(const MatchResultData&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("chest_get", r.chest_get);
        a("trophy_change", r.trophy_change);
        a("gold_get", r.gold_get);
        a("eventDatas", r.eventDatas);
    }
};

struct ChestWeaponInfo {
    WeaponType weaponType = WeaponType::Default;
    Rarity rarity = Rarity::Default;
    int amountGet = 0;
    bool operator==(const ChestWeaponInfo&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("weaponType", r.weaponType);
        a("rarity", r.rarity);
        a("amountGet", r.amountGet);
    }
};

struct OpenChestReward {
    int goldAmount = 0;
    int gemsDeducted = 0;
    // Empty when the chest gave no weapon cards; gold and gems are carried separately above.
    std::vector<ChestWeaponInfo> weaponsGet;
    bool operator==(const OpenChestReward&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("goldAmount", r.goldAmount);
        a("gemsDeducted", r.gemsDeducted);
        a("weaponsGet", r.weaponsGet);
    }
};

// Pairs the weapon's details with the coins left, so one answer can refresh both. playerCoinLeft
// is a balance, not the price paid.
struct UpgradePlayerWeaponDetail {
    PlayerWeaponDetails thisWeaponDetail;
    int playerCoinLeft = 0;
    bool operator==(const UpgradePlayerWeaponDetail&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("thisWeaponDetail", r.thisWeaponDetail);
        a("playerCoinLeft", r.playerCoinLeft);
    }
};

// Both parts are plain members, unlike the optionals in AccountDetails, so this record cannot
// express that nothing is equipped.
struct MenuEditChangesData {
    PlayerCharactersDetails equippedCharacter;
    PlayerWeaponDetails equippedWeapon;
    bool operator==(const MenuEditChangesData&) const = default;
    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("equippedCharacter", r.equippedCharacter);
        a("equippedWeapon", r.equippedWeapon);
    }
};

}  // namespace Corvane::Core
