// Routes of the account itself: registration, the account record, names and contact details,
// loadout, characters, weapon upgrades, the daily gems and the leaderboard.

#include <algorithm>

#include "common/records/DataJson.h"
#include "services/web/AccountRow.h"
#include "services/web/FormValues.h"
#include "services/web/RecordText.h"
#include "services/web/Utf8Text.h"
#include "services/web/WebService.h"
#include "services/web/WebStatus.h"

namespace Services::Web {

using namespace Corvane::Core;
using Store::Connection;
using Store::StoreError;
using Answer = WebService::Answer;

namespace {

constexpr int64_t kFreeGemPeriod = 24 * 3600;
constexpr int kFreeGems = 5;
constexpr size_t kMaxActivityCode = 256;
constexpr size_t kMaxApiUrl = 2048;

bool LooksLikeEmail(const std::string& email) {
    size_t at = email.find('@');
    if (email.size() > 254 || at == std::string::npos || at == 0 || at + 1 >= email.size() ||
        email.find('@', at + 1) != std::string::npos || email.find('.', at) == std::string::npos)
        return false;
    for (unsigned char c : email)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

}  // namespace

Answer WebService::GameConfig(Call&) {
    return Answer::Ok(_config->json());
}

Answer WebService::Register(Call& call) {
    std::string idToken = call.form.Get("firebaseAsyncToken");
    if (idToken.empty())
        return Answer::Refuse(Status::InvalidParams, "firebaseAsyncToken is missing");
    Auth::VerifiedToken verified = _identity->Verify(idToken);
    if (!verified.Ok())
        return Answer::Refuse(Status::AccountNotFound, std::string("identity token refused: ") +
                                                           Auth::ToText(verified.error));
    std::string subject = verified.Subject();
    std::string provider = verified.claims.value("provider_id", std::string());
    std::string token;
    // Two first registrations of one identity at once: the loser of the race finds the
    // winner's account on its second pass.
    for (int attempt = 0;; ++attempt) {
        try {
            _db->Transact([&](Connection& c) {
                auto found =
                    c.Execute("SELECT id FROM accounts WHERE identity_subject = ?", {subject});
                if (found.Empty()) {
                    CreateAccount(c, subject, provider, call.now);
                    found =
                        c.Execute("SELECT id FROM accounts WHERE identity_subject = ?", {subject});
                }
                token = IssueToken(c, found.rows.at(0).Int(0), call.now);
            });
            break;
        } catch (const StoreError& e) {
            if (e.kind() != StoreError::Kind::UniqueViolation || attempt > 0) throw;
        }
    }
    return Answer::Ok(WriteRecord(Token{token}));
}

Answer WebService::AccountDetail(Call& call) {
    std::string country = call.form.Get("country").substr(0, 8);
    std::string language = call.form.Get("language").substr(0, 32);
    AccountDetails account;
    std::optional<int64_t> accountId;
    _db->Transact(
        [&](Connection& c) {
            accountId = AccountForToken(c, call.form.Get("token"));
            if (accountId) account = BuildAccount(c, *accountId, call.now);
        },
        20, Store::Database::Mode::Read);
    // Answered with HTTP 200 so that the client takes its lost-session road.
    if (!accountId) return Answer::Refuse(Status::AccountNotFound, "account not found");
    call.accountId = *accountId;
    if ((!country.empty() && country != account.country) ||
        (!language.empty() && language != account.language)) {
        _db->Query("UPDATE accounts SET country = ?, language = ? WHERE id = ?",
                   {country.empty() ? account.country : country,
                    language.empty() ? account.language : language, call.accountId});
        account.country = country.empty() ? account.country : country;
        account.language = language.empty() ? account.language : language;
    }
    return Answer::OkText(WriteRecordTextDirect(account));
}

Answer WebService::UpdateProfileName(Call& call) {
    std::string name = call.form.Get("name");
    int check = GameRules::CheckName(name);
    if (check == Status::NameLength)
        return Answer::Refuse(check, "a name has " + std::to_string(GameRules::NameMinLength) +
                                         " to " + std::to_string(GameRules::NameMaxLength) +
                                         " characters");
    if (check != Status::Success)
        return Answer::Refuse(check, "a name has only letters, digits and _");
    try {
        _db->Transact([&](Connection& c) {
            LockAccount(c, call.accountId);
            c.Execute("UPDATE accounts SET username = ?, name_key = ? WHERE id = ?",
                      {name, GameRules::NameKey(name), call.accountId});
        });
    } catch (const StoreError& e) {
        if (e.kind() != StoreError::Kind::UniqueViolation) throw;
        return Answer::Refuse(Status::NameTaken, "name was used by another account");
    }
    return Answer::Ok();
}

Answer WebService::UpdateProfileEmail(Call& call) {
    std::string email = call.form.Get("email");
    if (!LooksLikeEmail(email))
        return Answer::Refuse(Status::InvalidParams, "not an e-mail address");
    _db->Query("UPDATE accounts SET email = ? WHERE id = ?", {email, call.accountId});
    return Answer::Ok();
}

Answer WebService::LinkFirebaseMessaging(Call& call) {
    std::string id = call.form.Get("fcmId");
    if (id.empty() || id.size() > 4096)
        return Answer::Refuse(Status::InvalidParams, "fcmId is missing or too long");
    _db->Query("UPDATE accounts SET fcm_id = ? WHERE id = ?", {id, call.accountId});
    return Answer::Ok();
}

Answer WebService::Acknowledge(Call&) {
    return Answer::Ok();
}

// The client's failure reports and action logs, kept for support as they came (the "json"
// field is a prefix and a log, not always JSON). A missing code or address is stored empty,
// as the client sends them when it has none.
Answer WebService::LogPlayerActivity(Call& call) {
    std::string code = call.form.Get("activity_code");
    std::string apiUrl = call.form.Get("api_url");
    const std::string* json = call.form.Find("json");
    if (!json) return Answer::Refuse(Status::InvalidParams, "json is missing");
    if (code.size() > kMaxActivityCode || apiUrl.size() > kMaxApiUrl)
        return Answer::Refuse(Status::InvalidParams,
                              "activity_code takes at most " + std::to_string(kMaxActivityCode) +
                                  " bytes, api_url " + std::to_string(kMaxApiUrl));
    if (!IsStorableText(code) || !IsStorableText(apiUrl) || !IsStorableText(*json))
        return Answer::Refuse(Status::InvalidParams, "activity fields must be UTF-8 text");
    _db->Query(
        "INSERT INTO player_activity (account_id, activity_code, api_url, json, received_at) "
        "VALUES (?, ?, ?, ?, ?)",
        {call.accountId, code, apiUrl, *json, call.now});
    return Answer::Ok();
}

Answer WebService::MenuEditChanges(Call& call) {
    auto character = FormEnum<CharacterType>(call.form, "character_type");
    auto weapon = FormEnum<WeaponType>(call.form, "weapon_type");
    if (!character || !weapon)
        return Answer::Refuse(Status::InvalidParams, "unknown character_type or weapon_type");
    Answer answer;
    _db->Transact([&](Connection& c) {
        LockAccount(c, call.accountId);
        auto owned = c.Execute(
            "SELECT level, cards FROM weapons WHERE account_id = ? AND weapon_type = ? AND level > "
            "0",
            {call.accountId, static_cast<int64_t>(*weapon)});
        auto unlocked =
            c.Execute("SELECT 1 FROM characters WHERE account_id = ? AND character_type = ?",
                      {call.accountId, static_cast<int64_t>(*character)});
        if (owned.Empty() || unlocked.Empty()) {
            answer = Answer::Refuse(Status::NotAllowed,
                                    owned.Empty() ? "weapon not owned" : "character not unlocked");
            return;
        }
        c.Execute(
            "UPDATE accounts SET equipped_character = ?, equipped_weapon = ? WHERE id = ?",
            {static_cast<int64_t>(*character), static_cast<int64_t>(*weapon), call.accountId});
        MenuEditChangesData data;
        data.equippedCharacter = PlayerCharactersDetails{*character, true};
        data.equippedWeapon = WeaponDetails(*weapon, static_cast<int>(owned.rows[0].Int(0)),
                                            static_cast<int>(owned.rows[0].Int(1)));
        answer = Answer::Ok(WriteRecord(data));
    });
    return answer;
}

Answer WebService::PurchaseCharacter(Call& call) {
    auto type = FormEnum<CharacterType>(call.form, "character_type");
    if (!type) return Answer::Refuse(Status::InvalidParams, "unknown character_type");
    const CharacterGameInfo* info = _config->Character(*type);
    if (!info) return Answer::Refuse(Status::NotFound, "character not in the catalogue");
    if (info->limited) return Answer::Refuse(Status::NotAllowed, "character is not for sale");
    Answer answer;
    _db->Transact([&](Connection& c) {
        AccountRow row = LockAccount(c, call.accountId);
        if (!c.Execute("SELECT 1 FROM characters WHERE account_id = ? AND character_type = ?",
                       {call.accountId, static_cast<int64_t>(*type)})
                 .Empty()) {
            answer = Answer::Refuse(Status::NotAllowed, "character already unlocked");
            return;
        }
        bool gems = info->currencyType == CurrencyType::Gems;
        if ((gems ? row.gems : row.coins) < info->cost) {
            answer =
                Answer::Refuse(Status::Insufficient, gems ? "not enough gems" : "not enough coins");
            return;
        }
        c.Execute(gems ? "UPDATE accounts SET gems = gems - ? WHERE id = ?"
                       : "UPDATE accounts SET coins = coins - ? WHERE id = ?",
                  {int64_t{info->cost}, call.accountId});
        c.Execute("INSERT INTO characters (account_id, character_type) VALUES (?, ?)",
                  {call.accountId, static_cast<int64_t>(*type)});
        // A character bought is the one the player takes into the next match.
        c.Execute("UPDATE accounts SET equipped_character = ? WHERE id = ?",
                  {static_cast<int64_t>(*type), call.accountId});
        answer = Answer::Ok(WriteRecord(PlayerCharactersDetails{*type, true}));
    });
    return answer;
}

Answer WebService::UpgradeWeapon(Call& call) {
    auto type = FormEnum<WeaponType>(call.form, "weapon_type");
    if (!type) return Answer::Refuse(Status::InvalidParams, "unknown weapon_type");
    const WeaponGameInfo* info = _config->Weapon(*type);
    if (!info) return Answer::Refuse(Status::NotFound, "weapon not in the catalogue");
    int maxLevel = GameRules::MaxLevel(_config->config(), info->weaponRarity);
    Answer answer;
    _db->Transact([&](Connection& c) {
        AccountRow row = LockAccount(c, call.accountId);
        auto owned =
            c.Execute("SELECT level, cards FROM weapons WHERE account_id = ? AND weapon_type = ?",
                      {call.accountId, static_cast<int64_t>(*type)});
        int level = owned.Empty() ? 0 : static_cast<int>(owned.rows[0].Int(0));
        int cards = owned.Empty() ? 0 : static_cast<int>(owned.rows[0].Int(1));
        if (level >= maxLevel) {
            answer = Answer::Refuse(Status::NotAllowed, "weapon is at its maximum level");
            return;
        }
        int needCards = GameRules::CardsForUpgrade(level);
        int needCoins = GameRules::CoinsForUpgrade(level);
        if (cards < needCards || row.coins < needCoins) {
            answer = Answer::Refuse(Status::Insufficient,
                                    cards < needCards ? "not enough cards" : "not enough coins");
            return;
        }
        c.Execute(
            "UPDATE weapons SET level = level + 1, cards = cards - ? WHERE account_id = ? AND "
            "weapon_type = ?",
            {int64_t{needCards}, call.accountId, static_cast<int64_t>(*type)});
        c.Execute("UPDATE accounts SET coins = coins - ? WHERE id = ?",
                  {int64_t{needCoins}, call.accountId});
        UpgradePlayerWeaponDetail data;
        data.thisWeaponDetail = WeaponDetails(*type, level + 1, cards - needCards);
        data.playerCoinLeft = static_cast<int>(row.coins - needCoins);
        answer = Answer::Ok(WriteRecord(data));
    });
    return answer;
}

Answer WebService::LoginFreeGem(Call& call) {
    Answer answer;
    _db->Transact([&](Connection& c) {
        AccountRow row = LockAccount(c, call.accountId);
        int64_t next = row.lastFreeGemAt + kFreeGemPeriod;
        if (row.lastFreeGemAt > 0 && call.now < next) {
            answer = Answer::Refuse(Status::NotAllowed, "the free gems are not ready yet");
            answer.data = WriteRecord(
                FreeGemData{static_cast<int>(row.gems), static_cast<double>(next - call.now)});
            return;
        }
        c.Execute("UPDATE accounts SET gems = gems + ?, last_free_gem_at = ? WHERE id = ?",
                  {int64_t{kFreeGems}, call.now, call.accountId});
        answer = Answer::Ok(WriteRecord(FreeGemData{static_cast<int>(row.gems + kFreeGems),
                                                    static_cast<double>(kFreeGemPeriod)}));
    });
    return answer;
}

Answer WebService::Leaderboard(Call& call) {
    auto range = FormInt(call.form, "range_count", 0, 50);
    if (!range) return Answer::Refuse(Status::InvalidParams, "range_count takes 0 to 50");
    LeaderboardData data;
    _db->Transact(
        [&](Connection& c) {
            auto rows =
                c.Execute(std::string(AccountRow::kSelect) + " WHERE id = ?", {call.accountId});
            AccountRow me = AccountRow::From(rows.rows.at(0));
            int64_t rank = Rank(c, me.trophies, me.id);
            auto details = [](const Store::Row& r, int64_t rankOf) {
                LeaderboardPlayerDetails d;
                d.name = r.Text(0);
                d.currentTrophy = static_cast<int>(r.Int(1));
                d.equippedCharacterType = static_cast<CharacterType>(r.Int(2));
                d.equippedWeaponType = static_cast<WeaponType>(r.Int(3));
                d.rank = static_cast<int>(rankOf);
                return d;
            };
            const char* columns =
                "SELECT username, trophies, equipped_character, equipped_weapon FROM accounts ";
            auto above = c.Execute(std::string(columns) +
                                       "WHERE trophies > ? OR (trophies = ? AND id < ?) "
                                       "ORDER BY trophies ASC, id DESC LIMIT ?",
                                   {me.trophies, me.trophies, me.id, *range});
            for (size_t i = 0; i < above.rows.size(); ++i)
                data.topPlayersLeaderboardDetails.insert(
                    data.topPlayersLeaderboardDetails.begin(),
                    details(above.rows[i], rank - 1 - static_cast<int64_t>(i)));
            LeaderboardPlayerDetails own;
            own.name = me.username;
            own.currentTrophy = static_cast<int>(me.trophies);
            own.equippedCharacterType = static_cast<CharacterType>(me.equippedCharacter);
            own.equippedWeaponType = static_cast<WeaponType>(me.equippedWeapon);
            own.rank = static_cast<int>(rank);
            data.currentPlayerLeaderboardDetails = own;
            auto below = c.Execute(std::string(columns) +
                                       "WHERE trophies < ? OR (trophies = ? AND id > ?) "
                                       "ORDER BY trophies DESC, id ASC LIMIT ?",
                                   {me.trophies, me.trophies, me.id, *range});
            for (size_t i = 0; i < below.rows.size(); ++i)
                data.bottomPlayersLeaderboardDetails.push_back(
                    details(below.rows[i], rank + 1 + static_cast<int64_t>(i)));
        },
        20, Store::Database::Mode::Read);
    return Answer::Ok(WriteRecord(data));
}

}  // namespace Services::Web
