/*
 * Turns one result row of the accounts table into a struct with a named field per column. A query
 * whose text starts with kSelect yields the columns, and From copies them by position. The order
 * of the select list and the indexes in From therefore form one contract and have to change
 * together.
 */
#pragma once
// One row of the accounts table as the routes read it.

#include <cstdint>
#include <string>

#include "services/store/Database.h"
#include "services/web/WebService.h"

namespace Services::Web {

struct WebService::AccountRow {
    // The text ends at the table name with no trailing space, so a condition appended to it must
    // begin with one.
    static constexpr const char* kSelect =
        "SELECT id, username, name_key, coins, gems, trophies, high_score, tutorial_phase, "
        "equipped_character, equipped_weapon, dc_penalty, medals, identity_provider, fcm_id, "
        "country, language, last_free_gem_at FROM accounts";

    int64_t id = 0;
    std::string username;
    std::string nameKey;
    int64_t coins = 0;
    int64_t gems = 0;
    int64_t trophies = 0;
    int64_t highScore = 0;
    int64_t tutorialPhase = 0;
    int64_t equippedCharacter = 0;
    int64_t equippedWeapon = 0;
    int64_t dcPenalty = 0;
    int64_t medals = 0;
    std::string provider;
    std::string fcmId;
    std::string country;
    std::string language;
    int64_t lastFreeGemAt = 0;

    // A column put in the middle of kSelect shifts all later ones: one added after gems would land
    // in trophies. A new column goes last, as index 17.
    static AccountRow From(const Store::Row& r) {
        AccountRow a;
        a.id = r.Int(0);
        a.username = r.Text(1);
        a.nameKey = r.Text(2);
        a.coins = r.Int(3);
        a.gems = r.Int(4);
        a.trophies = r.Int(5);
        a.highScore = r.Int(6);
        a.tutorialPhase = r.Int(7);
        a.equippedCharacter = r.Int(8);
        a.equippedWeapon = r.Int(9);
        a.dcPenalty = r.Int(10);
        a.medals = r.Int(11);
        a.provider = r.Text(12);
        a.fcmId = r.Text(13);
        a.country = r.Text(14);
        a.language = r.Text(15);
        a.lastFreeGemAt = r.Int(16);
        return a;
    }
};

}  // namespace Services::Web
