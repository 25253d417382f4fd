/*
 * Turns a POSTed form into a call on one route method and its answer into a JSON envelope, and
 * holds the account helpers the routes share. MakeRouter binds paths to methods with an access
 * level; Serve then parses the form, checks maintenance and token as that level demands, runs the
 * route and maps refusals and storage errors to answers. The helpers that take a Connection work
 * inside the caller's transaction, so their writes stand or fall with it. Account state lives in
 * the store, while the maintenance window is cached in the object and shared between server
 * threads.
 */
#include "services/web/WebService.h"

#include "services/web/MatchVerification.h"

#include <openssl/evp.h>

#include <chrono>
#include <map>
#include <set>
#include <vector>

#include "common/auth/Crypto.h"
#include "engine/core/Log.h"
#include "services/web/AccountRow.h"
#include "services/web/RecordText.h"
#include "services/web/WebStatus.h"

namespace Services::Web {

using namespace Corvane::Core;
using Http::HttpRequest;
using Http::HttpResponse;
using Store::Connection;

namespace {

// Base64 writes 4 characters for every 3 bytes begun: 5 bytes give 4 * ((5 + 2) / 3) = 8.
// EVP_EncodeBlock also writes a closing NUL, which lands on the string's own terminator, and
// returns the length without it.
std::string Base64(std::string_view bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                 reinterpret_cast<const unsigned char*>(bytes.data()),
                                 static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(length));
    return out;
}

int64_t SystemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Tokens are looked up by their hash, so the stored table does not hold usable ones. A revoked
// token gives no row, just like an unknown one.
constexpr const char* kTokenQuery =
    "SELECT account_id FROM game_tokens WHERE token_hash = ? AND revoked = 0";

std::optional<int64_t> AccountForToken(const Store::Result& rows) {
    if (rows.Empty()) return std::nullopt;
    return rows.rows[0].Int(0);
}

}  // namespace

// `_expectedAuthHeader` is computed from the member `_options`, because the parameter has been
// moved from by then; this relies on `_options` being declared first in the class. The clock is
// filled in here so that Now can call it without a check. With a resimulator, the verification
// table is created before any route can need it.
WebService::WebService(WebServiceOptions options, std::shared_ptr<Store::Database> database,
                       std::shared_ptr<const GameConfigFile> config,
                       std::shared_ptr<const ScoreCipher> cipher,
                       std::shared_ptr<const Auth::JwtVerifier> identity)
    : _options(std::move(options)),
      _db(std::move(database)),
      _config(std::move(config)),
      _cipher(std::move(cipher)),
      _identity(std::move(identity)),
      _expectedAuthHeader(Base64(_options.authHeaderValue)) {
    if (!_options.clock) _options.clock = SystemSeconds;
    if (_options.resimulator) {
        _verification = std::make_unique<MatchVerification>(_options.resimulator, _config);
        _db->Transact([](Store::Connection& c) { MatchVerification::EnsureTable(c); });
    }
}

// Defined here because the header only forward-declares MatchVerification, and destroying the
// unique_ptr needs the full type.
WebService::~WebService() = default;

int64_t WebService::Now() const {
    return _options.clock();
}

// Each thread has its own engine, seeded on first use, so server threads draw numbers without a
// lock. Being thread_local, it belongs to the thread and not to one WebService.
std::mt19937_64& WebService::Random() {
    thread_local std::mt19937_64 random(std::random_device{}());
    return random;
}

// The handler captures `this` as a plain pointer and does not keep the service alive.
void WebService::Add(Http::HttpRouter& router, const char* path, Route route, Access access) {
    router.Add("POST", path, [this, route, access](const HttpRequest& request) {
        return Serve(request, route, access);
    });
}

// The access level given here is the only thing that makes Serve check a token or maintenance, so
// a new path must choose it with care. Open skips the token but still closes during maintenance:
// registration is refused then, while the configuration and the maintenance check itself stay
// reachable.
std::shared_ptr<Http::HttpRouter> WebService::MakeRouter() {
    auto router = std::make_shared<Http::HttpRouter>();
    const auto open = Access::Open;
    const auto auth = Access::Authorised;
    const auto always = Access::OpenDuringMaintenance;
    Add(*router, "/game_config", &WebService::GameConfig, always);
    Add(*router, "/account_register", &WebService::Register, open);
    // Serve leaves `accountId` at 0 for this level, so the route has to resolve the token itself,
    // using the overload that takes a Connection.
    Add(*router, "/account_detail", &WebService::AccountDetail, Access::SelfAuthorised);
    Add(*router, "/login_free_gem", &WebService::LoginFreeGem, auth);
    Add(*router, "/update_profile_name", &WebService::UpdateProfileName, auth);
    Add(*router, "/update_profile_email", &WebService::UpdateProfileEmail, auth);
    Add(*router, "/link_firebase_messaging", &WebService::LinkFirebaseMessaging, auth);
    Add(*router, "/firebase_campaign", &WebService::Acknowledge, auth);
    Add(*router, "/upload_score", &WebService::UploadScore, auth);
    Add(*router, "/log_player_activity", &WebService::LogPlayerActivity, auth);
    Add(*router, "/purchase_item", &WebService::PurchaseItem, auth);
    Add(*router, "/unlock_chest", &WebService::UnlockChest, auth);
    Add(*router, "/open_chest", &WebService::OpenChest, auth);
    Add(*router, "/upgrade_weapon", &WebService::UpgradeWeapon, auth);
    Add(*router, "/menu_edit_changes", &WebService::MenuEditChanges, auth);
    Add(*router, "/purchase_character", &WebService::PurchaseCharacter, auth);
    Add(*router, "/leaderboard", &WebService::Leaderboard, auth);
    Add(*router, "/get_news_info", &WebService::News, auth);
    Add(*router, "/find_match", &WebService::FindMatch, auth);
    Add(*router, "/create_match", &WebService::CreateMatch, auth);
    Add(*router, "/start_match", &WebService::StartMatch, auth);
    Add(*router, "/get_shop_packages", &WebService::ShopPackages, auth);
    Add(*router, "/purchase_shop_package", &WebService::PurchaseShopPackage, auth);
    Add(*router, "/check_location", &WebService::CheckLocation, always);
    Add(*router, "/check_maintenance", &WebService::CheckMaintenance, always);
    Add(*router, "/beta_test_end_dt_check", &WebService::BetaEnd, always);
    Add(*router, "/email_cs_on_error", &WebService::Acknowledge, auth);
    Add(*router, "/medal_event_gacha", &WebService::MedalEventGacha, auth);
    Add(*router, "/version", &WebService::Acknowledge, auth);
    AddTelemetryRoutes(*router);
    return router;
}

// The checks run from cheap to costly: form, cached maintenance window, token lookup, route. A
// malformed form gets HTTP 400 and a storage failure 500; refusals travel as HTTP 200 with their
// own status in the body.
HttpResponse WebService::Serve(const HttpRequest& request, Route route, Access access) {
    // Wraps an answer in the envelope the client reads. Ready-made text wins over a JSON tree, and
    // with neither the "data" key is left out altogether.
    auto reply = [](Answer answer, int httpStatus = 200) {
        std::string body;
        if (answer.dataText) body.reserve(answer.dataText->size() + 96);
        RecordText text(body);
        body += '{';
        text.Key("status");
        text.Integer(answer.status);
        text.Key("description");
        text.String(answer.description);
        text.Key("message");
        text.String("");
        if (answer.dataText) {
            text.Key("data");
            // Copied in unchecked, so a route that uses `dataText` must supply one complete JSON
            // value or the whole body becomes unreadable.
            body += *answer.dataText;
        } else if (answer.data) {
            text.Key("data");
            // Stored text may hold bytes that are not UTF-8. The strict handler would throw on
            // them; `replace` writes a substitute character and the answer still goes out.
            body += answer.data->dump(-1, ' ', false, Json::error_handler_t::replace);
        }
        body += '}';
        return HttpResponse::Json(std::move(body), httpStatus);
    };
    std::string error;
    auto form = Http::FormData::Parse(request.body, _options.formLimits, error);
    if (!form) return reply(Answer::Refuse(Status::InvalidParams, "bad form: " + error), 400);
    // The time is read once, so a route that works from `call.now` sees one instant throughout,
    // the same one the maintenance check uses. `request` is held by reference, so a Call must not
    // outlive this function.
    Call call{request, std::move(*form), 0, Now()};
    try {
        if (access != Access::OpenDuringMaintenance && InMaintenance(call.now))
            return reply(Answer::Refuse(Status::Maintenance, "the service is under maintenance"));
        if (access == Access::Authorised) {
            auto account = AccountForToken(call.form.Get("token"));
            // Answered with HTTP 200 so that the client takes its lost-session road.
            if (!account)
                return reply(Answer::Refuse(Status::AccountNotFound, "account not found"));
            call.accountId = *account;
        }
        return reply((this->*route)(call));
    } catch (const Refusal& refusal) {
        // A route throws Refusal from inside its transaction; by the time it arrives here the work
        // is undone and just the answer is left to send.
        return reply(refusal.answer);
    } catch (const Store::StoreError& e) {
        // The store's own message goes to the log only; the client gets a fixed text that shows
        // nothing of the database.
        Engine::Log::Error("web: storage failure on " + request.path + ": " + e.what());
        return reply(Answer::Refuse(Status::Failed, "storage failure"), 500);
    }
}

// For use outside a transaction. The length limit bounds the hashing and spares the store a query
// for values that are empty or over 256 characters. The full qualification is needed because the
// member of the same name hides the free function.
std::optional<int64_t> WebService::AccountForToken(const std::string& token) {
    if (token.empty() || token.size() > 256) return std::nullopt;
    return ::Services::Web::AccountForToken(_db->Query(kTokenQuery, {Auth::Sha256Hex(token)}));
}

// The same check on the caller's connection, so that the token and the account data read after it
// belong to one transaction.
std::optional<int64_t> WebService::AccountForToken(Connection& c, const std::string& token) {
    if (token.empty() || token.size() > 256) return std::nullopt;
    return ::Services::Web::AccountForToken(c.Execute(kTokenQuery, {Auth::Sha256Hex(token)}));
}

// A missing row and an empty value both read as an empty string, so callers cannot tell them
// apart.
std::string WebService::Setting(Connection& c, const std::string& name) {
    auto rows = c.Execute("SELECT value FROM service_settings WHERE name = ?", {name});
    return rows.Empty() ? std::string() : rows.rows[0].Text(0);
}

// The window is half open: with start 1000 and end 1600, times 1000 to 1599 are inside and 1600 is
// out. A start of 0 means no maintenance, and a start without an end row leaves the end at 0,
// which also counts as none.
bool WebService::InMaintenance(int64_t now) {
    auto& cache = _maintenance;
    auto steady = std::chrono::steady_clock::now().time_since_epoch().count();
    auto period =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(_options.settingsCache)
            .count();
    // Every request asks; the store is asked at most once per cache period, by one thread
    // while the others wait for its answer.
    if (steady - cache.readAt.load(std::memory_order_acquire) >= period) {
        std::lock_guard lock(cache.refresh);
        // Asked again under the lock: a thread that waited finds `readAt` already renewed and
        // skips the query. Its own `steady` may be older than the new `readAt`; the difference is
        // then negative and still below the period.
        if (steady - cache.readAt.load(std::memory_order_acquire) >= period) {
            auto rows = _db->Query(
                "SELECT name, value FROM service_settings WHERE name IN ('maintenance_start', "
                "'maintenance_end')");
            // Both start at 0, so a row deleted from the settings ends the window at the next
            // refresh.
            int64_t start = 0, end = 0;
            for (const auto& row : rows.rows)
                (row.Text(0) == "maintenance_start" ? start : end) = std::stoll(row.Text(1));
            cache.start.store(start, std::memory_order_relaxed);
            cache.end.store(end, std::memory_order_relaxed);
            // Stored last with release order, so a thread that sees the new time through its
            // acquire load also sees the start and end written before it.
            cache.readAt.store(steady, std::memory_order_release);
        }
    }
    int64_t start = cache.start.load(std::memory_order_relaxed);
    return start > 0 && now >= start && now < cache.end.load(std::memory_order_relaxed);
}

// Call it first in a transaction that changes an account, before reading balances to decide on;
// the locking clause comes from the connection because databases differ in it. A missing row
// throws a StoreError, which Serve answers with HTTP 500.
WebService::AccountRow WebService::LockAccount(Connection& c, int64_t accountId) {
    std::string sql = std::string(AccountRow::kSelect) + " WHERE id = ?";
    sql += c.ForUpdate();
    auto rows = c.Execute(sql, {accountId});
    if (rows.Empty()) throw Store::StoreError(Store::StoreError::Kind::Other, "account vanished");
    return AccountRow::From(rows.rows[0]);
}

// The upgrade costs are derived from the level by GameRules and are not stored. Level 0 is valid
// here: BuildAccount passes it for a weapon the account has no row for.
PlayerWeaponDetails WebService::WeaponDetails(WeaponType type, int level, int cards) const {
    PlayerWeaponDetails details;
    details.weaponType = type;
    details.weaponLevel = level;
    details.collectedCards = cards;
    details.cardReqForUpgrade = GameRules::CardsForUpgrade(level);
    details.coinReqForUpgrade = GameRules::CoinsForUpgrade(level);
    return details;
}

// Ties go to the lower id, so no two accounts share a rank. With trophies 50, 50 and 40 for ids 3,
// 7 and 1, id 7 has none above it and one tie before it, giving 0 + 1 + 1 = 2, and id 1 gets 2 + 0
// + 1 = 3.
int64_t WebService::Rank(Connection& c, int64_t trophies, int64_t accountId) {
    // Two counts, each an exact range of the (trophies, id) index; one OR would walk every
    // account with as many trophies.
    auto rows = c.Execute(
        "SELECT (SELECT COUNT(*) FROM accounts WHERE trophies > ?) + (SELECT COUNT(*) FROM "
        "accounts WHERE trophies = ? AND id < ?)",
        {trophies, trophies, accountId});
    return rows.rows.at(0).Int(0) + 1;
}

// Joins the account's rows with the game configuration. The configuration decides which weapons
// and characters are listed and in what order; the store only fills in what is owned. The account
// must exist, as `at(0)` throws otherwise, and that exception is not one Serve catches.
AccountDetails WebService::BuildAccount(Connection& c, int64_t accountId, int64_t now) {
    auto rows = c.Execute(std::string(AccountRow::kSelect) + " WHERE id = ?", {accountId});
    AccountRow row = AccountRow::From(rows.rows.at(0));
    const GameConfiguration& config = _config->config();
    AccountDetails account;
    account.username = row.username;
    account.gemBalance = static_cast<int>(row.gems);
    account.coinBalance = static_cast<int>(row.coins);
    account.currentTrophy = static_cast<int>(row.trophies);
    account.highScore = static_cast<int>(row.highScore);
    account.rank = static_cast<int>(Rank(c, row.trophies, row.id));
    account.tutorialPhase = static_cast<int>(row.tutorialPhase);
    account.nameUpdated = row.nameKey.empty() ? "N" : "Y";
    account.linkedFacebook = row.provider == "facebook.com" ? "Y" : "N";
    account.linkedGoogle = row.provider == "google.com" ? "Y" : "N";
    account.linkedFirebaseMsg = row.fcmId.empty() ? "N" : "Y";
    account.country = row.country;
    account.language = row.language;
    std::map<int64_t, std::pair<int, int>> owned;
    for (const auto& w :
         c.Execute("SELECT weapon_type, level, cards FROM weapons WHERE account_id = ?",
                   {accountId})
             .rows)
        owned[w.Int(0)] = {static_cast<int>(w.Int(1)), static_cast<int>(w.Int(2))};
    // Weapons the player does not own are listed too, with level 0 and no cards. A stored weapon
    // that the configuration no longer names is left out, and cannot show up as equipped either.
    for (const auto& weapon : config.allWeaponDataInfo) {
        auto found = owned.find(static_cast<int64_t>(weapon.weaponType));
        auto [level, cards] = found == owned.end() ? std::pair{0, 0} : found->second;
        account.playerWeapons.push_back(WeaponDetails(weapon.weaponType, level, cards));
        if (static_cast<int64_t>(weapon.weaponType) == row.equippedWeapon)
            account.equippedWeapon = account.playerWeapons.back();
    }
    std::set<int64_t> unlocked;
    for (const auto& ch :
         c.Execute("SELECT character_type FROM characters WHERE account_id = ?", {accountId}).rows)
        unlocked.insert(ch.Int(0));
    for (const auto& character : config.allCharacterDataInfo) {
        PlayerCharactersDetails details;
        details.characterType = character.characterType;
        details.isUnlocked = unlocked.count(static_cast<int64_t>(character.characterType)) > 0;
        account.playerCharacters.push_back(details);
        if (static_cast<int64_t>(character.characterType) == row.equippedCharacter)
            account.equippedCharacter = details;
    }
    for (const auto& chest :
         c.Execute("SELECT slot, chest_type, unlock_ends_at FROM chests WHERE account_id = ? "
                   "ORDER BY slot",
                   {accountId})
             .rows) {
        PlayerChestDetails details;
        details.atSlot = static_cast<int>(chest.Int(0));
        details.chestType = static_cast<ChestType>(chest.Int(1));
        if (const ChestGameInfo* info = _config->Chest(details.chestType))
            details.chestName = info->chest_name;
        // A null end time means unlocking has not begun, so neither field is set. With now = 1000,
        // an end of 1300 gives 300 seconds remaining, while an end of 1000 gives 0 and the chest
        // counts as opened.
        if (!chest.IsNull(2)) {
            int64_t left = chest.Int(2) - now;
            details.isOpened = left <= 0;
            details.timeRemaining = left > 0 ? static_cast<double>(left) : 0.0;
        }
        account.playerChests.push_back(details);
    }
    if (row.dcPenalty > 0) account.dcPenalty = DcPenaltyInfo{static_cast<int>(row.dcPenalty)};
    // The medal count is shown only while the configuration has a medal event. Its record is
    // written as text because `event_data` carries JSON inside a string field.
    if (_config->medalEvent()) {
        EventsData event;
        event.event_type = GameEventType::MedalEvent;
        event.event_data = WriteRecordText(MedalEventData{static_cast<int>(row.medals)});
        account.ongoingEventData.push_back(event);
    }
    return account;
}

// The existence check and the build share one read transaction, so the account cannot disappear
// between them. An unknown id gives an empty result.
std::optional<AccountDetails> WebService::ShowAccount(int64_t accountId) {
    std::optional<AccountDetails> account;
    _db->Transact(
        [&](Connection& c) {
            if (!c.Execute("SELECT id FROM accounts WHERE id = ?", {accountId}).Empty())
                account = BuildAccount(c, accountId, Now());
        },
        20, Store::Database::Mode::Read);
    return account;
}

// Adds in SQL instead of writing back a value read earlier, so the sum starts from the stored
// count. A weapon without a row gets one at level 0, which holds cards for a weapon not yet raised
// to level 1. The caller's account lock keeps two calls from both reaching the insert.
void WebService::AddCards(Connection& c, int64_t accountId, WeaponType type, int cards) {
    auto updated =
        c.Execute("UPDATE weapons SET cards = cards + ? WHERE account_id = ? AND weapon_type = ?",
                  {int64_t{cards}, accountId, static_cast<int64_t>(type)});
    if (updated.changes == 0)
        c.Execute("INSERT INTO weapons (account_id, weapon_type, level, cards) VALUES (?, ?, 0, ?)",
                  {accountId, static_cast<int64_t>(type), int64_t{cards}});
}

// Gaps are reused: with slots 0 and 2 taken the answer is 1. The result holds only while the
// caller keeps the account locked, since nothing is reserved here.
int WebService::FreeChestSlot(Connection& c, int64_t accountId) {
    std::set<int64_t> used;
    for (const auto& row :
         c.Execute("SELECT slot FROM chests WHERE account_id = ?", {accountId}).rows)
        used.insert(row.Int(0));
    for (int slot = 0; slot < GameRules::ChestSlots; ++slot)
        if (!used.count(slot)) return slot;
    return -1;
}

std::string WebService::IssueToken(Connection& c, int64_t accountId, int64_t now) {
    // One live session per account: a new registration retires the old token.
    c.Execute("UPDATE game_tokens SET revoked = 1 WHERE account_id = ?", {accountId});
    // The clear token exists only in the return value. The table gets its hash, so a lost token
    // cannot be read back and has to be replaced by a new one.
    std::string token = Auth::RandomToken(32);
    c.Execute("INSERT INTO game_tokens (token_hash, account_id, created_at) VALUES (?, ?, ?)",
              {Auth::Sha256Hex(token), accountId, now});
    return token;
}

// Writes the account, its first weapon and its first character as separate rows, so it must run in
// one transaction or a failure could leave an account without them.
void WebService::CreateAccount(Connection& c, const std::string& subject,
                               const std::string& provider, int64_t now) {
    const GameConfiguration& config = _config->config();
    // The first character in configuration order that is free and not limited is taken; this value
    // stands only when the configuration has none.
    CharacterType firstCharacter = CharacterType::JonesJr;
    for (const auto& character : config.allCharacterDataInfo)
        if (character.cost == 0 && !character.limited) {
            firstCharacter = character.characterType;
            break;
        }
    auto created = c.Execute(
        "INSERT INTO accounts (identity_subject, identity_provider, coins, gems, "
        "equipped_character, "
        "equipped_weapon, created_at) VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id",
        {subject, provider, int64_t{config.initialCoins}, int64_t{_options.start.gems},
         static_cast<int64_t>(firstCharacter), static_cast<int64_t>(WeaponType::Default), now});
    int64_t id = created.rows.at(0).Int(0);
    // The default weapon starts at level 1, ready to be equipped. Other weapons get no row until
    // cards arrive, and BuildAccount shows them at level 0 meanwhile.
    c.Execute("INSERT INTO weapons (account_id, weapon_type, level, cards) VALUES (?, ?, 1, 0)",
              {id, static_cast<int64_t>(WeaponType::Default)});
    c.Execute("INSERT INTO characters (account_id, character_type) VALUES (?, ?)",
              {id, static_cast<int64_t>(firstCharacter)});
}

}  // namespace Services::Web
