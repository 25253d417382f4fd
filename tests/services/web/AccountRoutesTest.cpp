#include <gtest/gtest.h>

#include "tests/services/web/WebHarness.h"

namespace Services::Web::Testing {
namespace {

using AccountRoutes = WebTest;
WEB_TEST_SUITE(AccountRoutes);

TEST_P(AccountRoutes, RegistrationMakesTheStartingAccount) {
    std::string token = web->Register("uid-ana");
    ASSERT_EQ(token.size(), 43u);  // 256 bits, URL-safe Base64
    Json account = web->Account(token);
    EXPECT_EQ(account["coinBalance"], 500);
    EXPECT_EQ(account["gemBalance"], 50);
    EXPECT_EQ(account["nameUpdated"], "N");
    EXPECT_EQ(account["playerChests"].size(), 0u);
    EXPECT_EQ(account["equippedWeapon"]["weaponType"], 0);
    EXPECT_EQ(account["equippedWeapon"]["weaponLevel"], 1);
    int unlocked = 0;
    for (const auto& character : account["playerCharacters"])
        unlocked += character["isUnlocked"].get<bool>();
    EXPECT_EQ(unlocked, 1);
    int owned = 0;
    for (const auto& weapon : account["playerWeapons"])
        owned += weapon["weaponLevel"].get<int>() > 0;
    EXPECT_EQ(owned, 1);
    // Only a hash of the token is kept.
    auto stored = web->db().Query("SELECT COUNT(*) FROM game_tokens WHERE token_hash = ?", {token});
    EXPECT_EQ(stored.rows[0].Int(0), 0);
}

TEST_P(AccountRoutes, OneAccountPerIdentityAndTheOldTokenIsRevoked) {
    std::string first = web->Register("uid-bo");
    web->db().Query("UPDATE accounts SET coins = 777");
    std::string second = web->Register("uid-bo");
    EXPECT_NE(first, second);
    EXPECT_EQ(web->Account(second)["coinBalance"], 777);
    EXPECT_EQ(web->Call("/account_detail", first).status(), 401);
    EXPECT_EQ(web->db().Query("SELECT COUNT(*) FROM accounts").rows[0].Int(0), 1);
}

struct TokenCase {
    const char* name;
    std::string token;
    int status;
};

TEST_P(AccountRoutes, RefusesBadIdentityTokens) {
    int64_t now = web->now();
    std::string good = WebHarness::IdToken("uid-cy", now);
    std::string tampered = good;
    tampered[tampered.size() / 2] = tampered[tampered.size() / 2] == 'A' ? 'B' : 'A';
    const TokenCase cases[] = {
        {"missing", "", 300},
        {"garbage", "not.a.token", 401},
        {"expired", WebHarness::IdToken("uid-cy", now - 7200, 3600), 401},
        {"wrong audience", WebHarness::IdToken("uid-cy", now, 3600, "other-game"), 401},
        {"foreign key", WebHarness::IdToken("uid-cy", now, 3600, "mirefall", false), 401},
        {"tampered", tampered, 401},
    };
    for (const auto& c : cases) {
        Reply reply = web->Call("/account_register", "", {{"firebaseAsyncToken", c.token}});
        EXPECT_EQ(reply.http, 200) << c.name;
        EXPECT_EQ(reply.status(), c.status) << c.name << " " << reply.body.dump();
        EXPECT_FALSE(reply.body.contains("data")) << c.name;
    }
    EXPECT_EQ(web->db().Query("SELECT COUNT(*) FROM accounts").rows[0].Int(0), 0);
}

TEST_P(AccountRoutes, AuthorisedPathsNeedALiveToken) {
    for (const char* path : {"/account_detail", "/find_match", "/open_chest", "/leaderboard"}) {
        EXPECT_EQ(web->Call(path, "").status(), 401) << path;
        EXPECT_EQ(web->Call(path, "0000").status(), 401) << path;
    }
    std::string token = web->Register("uid-dee");
    web->db().Query("UPDATE game_tokens SET revoked = 1");
    EXPECT_EQ(web->Call("/account_detail", token).status(), 401);
}

TEST_P(AccountRoutes, ActivityLogsAreKeptAsTheyCame) {
    std::string token = web->Register("uid-log");
    const std::string lite = R"([ErrorCode:_-_]["3-API:account_detail","4-Play"])";
    const std::string full = R"([ErrorCode:500-storage failure]-[{"No":1,"Name":"Play"}])";
    struct Case {
        const char* what;
        Fields fields;
        int status;
    } cases[] = {
        {"light log",
         {{"activity_code", "upload_score:500"}, {"api_url", "upload_score"}, {"json", lite}},
         200},
        {"full log without an address",
         {{"activity_code", "SignInAttempted"}, {"json", full}},
         200},
        {"no code at all",
         {{"activity_code", ""}, {"api_url", ""}, {"json", "[ErrorCode:_-_]"}},
         200},
        {"no json", {{"activity_code", "x"}}, 300},
        {"code too long", {{"activity_code", std::string(300, 'c')}, {"json", "[]"}}, 300},
        {"address too long", {{"api_url", std::string(3000, 'u')}, {"json", "[]"}}, 300},
        {"json not UTF-8", {{"activity_code", "x"}, {"json", "caf\xe9"}}, 300},
        {"a NUL byte", {{"activity_code", std::string("a\0b", 3)}, {"json", "[]"}}, 300},
    };
    for (const auto& c : cases)
        EXPECT_EQ(web->Call("/log_player_activity", token, c.fields).status(), c.status) << c.what;
    EXPECT_EQ(web->Call("/log_player_activity", "", {{"json", "[]"}}).status(), 401);
    auto rows = web->db().Query(
        "SELECT activity_code, api_url, json, received_at FROM player_activity WHERE account_id = "
        "? ORDER BY id",
        {web->AccountId(token)});
    ASSERT_EQ(rows.rows.size(), 3u);
    EXPECT_EQ(rows.rows[0].Text(0), "upload_score:500");
    EXPECT_EQ(rows.rows[0].Text(1), "upload_score");
    EXPECT_EQ(rows.rows[0].Text(2), lite);
    EXPECT_EQ(rows.rows[0].Int(3), web->now());
    EXPECT_EQ(rows.rows[1].Text(1), "");
    EXPECT_EQ(rows.rows[1].Text(2), full);
    EXPECT_EQ(rows.rows[2].Text(0), "");
}

struct NameCase {
    const char* name;
    int status;
};

TEST_P(AccountRoutes, NamesAreCheckedAndUnique) {
    std::string ana = web->Register("uid-1");
    std::string bo = web->Register("uid-2");
    ASSERT_EQ(web->Call("/update_profile_name", ana, {{"name", "GHOSTBANE"}}).status(), 200);
    const NameCase cases[] = {
        {"AB", 410},       {"ABCDEFGHIJKLM", 410}, {"", 410},          {"A B", 412},  {"A'--", 412},
        {"x');DROP", 412}, {"GHOSTBANE", 411},     {"ghostbane", 411}, {"BO_2", 200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(web->Call("/update_profile_name", bo, {{"name", c.name}}).status(), c.status)
            << c.name;
    Json account = web->Account(bo);
    EXPECT_EQ(account["username"], "BO_2");
    EXPECT_EQ(account["nameUpdated"], "Y");
    // Renaming to one's own name is no clash.
    EXPECT_EQ(web->Call("/update_profile_name", ana, {{"name", "GHOSTBANE"}}).status(), 200);
}

TEST_P(AccountRoutes, LoadoutOnlyToOwnedThings) {
    std::string token = web->Register("uid-load");
    struct Case {
        const char* character;
        const char* weapon;
        int status;
    } cases[] = {
        {"JonesJr", "Default", 200}, {"JonesJr", "PhotonWave", 320}, {"Teddy", "Default", 320},
        {"Nobody", "Default", 300},  {"JonesJr", "", 300},
    };
    for (const auto& c : cases)
        EXPECT_EQ(web->Call("/menu_edit_changes", token,
                            {{"character_type", c.character}, {"weapon_type", c.weapon}})
                      .status(),
                  c.status)
            << c.character << "/" << c.weapon;
}

TEST_P(AccountRoutes, CharactersAreBoughtForTheirCurrency) {
    std::string token = web->Register("uid-shop");
    // Find a character on sale for coins and one for gems in the shipped catalogue.
    Reply config = web->Call("/game_config", "");
    ASSERT_EQ(config.status(), 200);
    std::string coinCharacter, gemCharacter;
    int coinCost = 0, gemCost = 0;
    for (const auto& c : config.body["data"]["allCharacterDataInfo"]) {
        if (c["cost"].get<int>() == 0 || c.value("limited", false)) continue;
        if (c["currencyType"] == "Coins" && coinCharacter.empty()) {
            coinCharacter = c["characterType"];
            coinCost = c["cost"];
        } else if (c["currencyType"] == "Gems" && gemCharacter.empty()) {
            gemCharacter = c["characterType"];
            gemCost = c["cost"];
        }
    }
    ASSERT_FALSE(gemCharacter.empty());
    web->db().Query("UPDATE accounts SET gems = ?, coins = ?",
                    {int64_t{gemCost - 1}, int64_t{coinCost + 5}});
    const Json equippedBefore = web->Account(token)["equippedCharacter"];
    EXPECT_EQ(web->Call("/purchase_character", token, {{"character_type", gemCharacter}}).status(),
              310);
    // A refused purchase leaves the loadout as it was.
    EXPECT_EQ(web->Account(token)["equippedCharacter"], equippedBefore);
    if (!coinCharacter.empty()) {
        Reply bought = web->Call("/purchase_character", token, {{"character_type", coinCharacter}});
        EXPECT_EQ(bought.status(), 200);
        EXPECT_EQ(bought.body["data"]["isUnlocked"], true);
        Json account = web->Account(token);
        EXPECT_EQ(account["coinBalance"], 5);
        // The character bought is the equipped one, as the shop shows it.
        EXPECT_EQ(account["equippedCharacter"], bought.body["data"]);
        EXPECT_NE(account["equippedCharacter"], equippedBefore);
        EXPECT_EQ(
            web->Call("/purchase_character", token, {{"character_type", coinCharacter}}).status(),
            320);
    }
    EXPECT_EQ(web->Account(token)["gemBalance"], gemCost - 1);
    EXPECT_EQ(web->Call("/purchase_character", token, {{"character_type", "Zzz"}}).status(), 300);
}

TEST_P(AccountRoutes, WeaponsUpgradeForCardsAndCoinsUpToTheirMaximum) {
    std::string token = web->Register("uid-up");
    int64_t id = web->AccountId(token);
    EXPECT_EQ(web->Call("/upgrade_weapon", token, {{"weapon_type", "Default"}}).status(), 310);
    web->db().Query("UPDATE weapons SET cards = 2 WHERE account_id = ?", {id});
    web->db().Query("UPDATE accounts SET coins = 5 WHERE id = ?", {id});
    Reply up = web->Call("/upgrade_weapon", token, {{"weapon_type", "Default"}});
    ASSERT_EQ(up.status(), 200) << up.body.dump();
    EXPECT_EQ(up.body["data"]["thisWeaponDetail"]["weaponLevel"], 2);
    EXPECT_EQ(up.body["data"]["thisWeaponDetail"]["collectedCards"], 0);
    EXPECT_EQ(up.body["data"]["playerCoinLeft"], 0);
    // Cards enough, coins short: nothing changes.
    web->db().Query("UPDATE weapons SET cards = 100 WHERE account_id = ?", {id});
    EXPECT_EQ(web->Call("/upgrade_weapon", token, {{"weapon_type", "Default"}}).status(), 310);
    EXPECT_EQ(web->db()
                  .Query("SELECT level, cards FROM weapons WHERE account_id = ?", {id})
                  .rows[0]
                  .Int(1),
              100);
    web->db().Query("UPDATE weapons SET level = 12 WHERE account_id = ?", {id});
    web->db().Query("UPDATE accounts SET coins = 1000000 WHERE id = ?", {id});
    EXPECT_EQ(web->Call("/upgrade_weapon", token, {{"weapon_type", "Default"}}).status(), 320);
    EXPECT_EQ(web->Call("/upgrade_weapon", token, {{"weapon_type", "Bogus"}}).status(), 300);
}

TEST_P(AccountRoutes, LeaderboardShowsTheRowsAroundThePlayer) {
    std::vector<std::string> tokens;
    for (int i = 0; i < 6; ++i)
        tokens.push_back(
            web->Veteran("uid-lb" + std::to_string(i), "P" + std::to_string(i) + "XX", 100 * i));
    Reply board = web->Call("/leaderboard", tokens[2], {{"range_count", "2"}});
    ASSERT_EQ(board.status(), 200);
    const Json& data = board.body["data"];
    EXPECT_EQ(data["currentPlayerLeaderboardDetails"]["rank"], 4);
    ASSERT_EQ(data["topPlayersLeaderboardDetails"].size(), 2u);
    EXPECT_EQ(data["topPlayersLeaderboardDetails"][0]["name"], "P4XX");
    EXPECT_EQ(data["topPlayersLeaderboardDetails"][0]["rank"], 2);
    EXPECT_EQ(data["topPlayersLeaderboardDetails"][1]["rank"], 3);
    ASSERT_EQ(data["bottomPlayersLeaderboardDetails"].size(), 2u);
    EXPECT_EQ(data["bottomPlayersLeaderboardDetails"][0]["name"], "P1XX");
    EXPECT_EQ(data["bottomPlayersLeaderboardDetails"][1]["rank"], 6);
    EXPECT_EQ(web->Account(tokens[5])["rank"], 1);
    for (const char* bad : {"-1", "51", "x", ""})
        EXPECT_EQ(web->Call("/leaderboard", tokens[0], {{"range_count", bad}}).status(), 300)
            << bad;
}

TEST_P(AccountRoutes, FreeGemsOncePerDay) {
    std::string token = web->Register("uid-gem");
    EXPECT_EQ(web->Call("/login_free_gem", token).status(), 200);
    Reply again = web->Call("/login_free_gem", token);
    EXPECT_EQ(again.status(), 320);
    EXPECT_EQ(again.body["data"]["next_redeem_time_in_seconds"], 86400.0);
    web->Advance(86400);
    EXPECT_EQ(web->Call("/login_free_gem", token).status(), 200);
    EXPECT_EQ(web->Account(token)["gemBalance"], 60);
}

}  // namespace
}  // namespace Services::Web::Testing
