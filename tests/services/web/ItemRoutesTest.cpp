/*
 * Plays the item side of the service through its HTTP routes: chests, shop packages, the medal
 * draw, maintenance, news and the location and beta checks. Tests register a player, write the
 * starting state they need straight into the database, move the clock with Advance and compare
 * both the reply and the account read back afterwards. Refusals follow one pattern here: 300 for
 * an unusable field, 310 for too few gems or medals, 315 for something that is not there and 320
 * for something whose state does not allow the call.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "services/web/Operator.h"
#include "tests/services/web/WebHarness.h"

namespace Services::Web::Testing {
namespace {

using ItemRoutes = WebTest;
WEB_TEST_SUITE(ItemRoutes);

// Chest types: 0 wooden (900 s to unlock in the shipped configuration), 2 ancient.
void GiveChest(WebHarness& web, int64_t account, int slot, int type) {
    // The row goes in directly, without a match being played. It sets no unlocking time, so the
    // chest starts locked and still needs /unlock_chest.
    web.db().Query("INSERT INTO chests (account_id, slot, chest_type) VALUES (?, ?, ?)",
                   {account, int64_t{slot}, int64_t{type}});
}

TEST_P(ItemRoutes, ChestsUnlockOneAtATimeOnTheServersClock) {
    std::string token = web->Register("uid-chest");
    int64_t id = web->AccountId(token);
    GiveChest(*web, id, 0, 0);
    GiveChest(*web, id, 1, 0);
    // The cases share one account and their order matters. The first four are refused and change
    // nothing; then slot 0 starts to unlock, after which both a second try on it and a try on slot
    // 1 get 320.
    struct Case {
        const char* slot;
        int status;
    } cases[] = {{"9", 300}, {"-1", 300}, {"x", 300}, {"3", 315},
                 {"0", 200}, {"0", 320},  {"1", 320}};
    for (const auto& c : cases)
        EXPECT_EQ(web->Call("/unlock_chest", token, {{"at_slot", c.slot}}).status(), c.status)
            << c.slot;
    Json chests = web->Account(token)["playerChests"];
    // The exact 900.0 relies on the test's clock standing still between the unlock and this read.
    EXPECT_EQ(chests[0]["timeRemaining"], 900.0);
    EXPECT_EQ(chests[0]["isOpened"], false);
    // An offer of gems does not help a chest that is not unlocking: its state is checked before
    // the offer, hence 320 and not 310.
    EXPECT_EQ(web->Call("/open_chest", token, {{"at_slot", "1"}, {"gem_deduct", "99"}}).status(),
              320);
    web->Advance(900);
    chests = web->Account(token)["playerChests"];
    // isOpened turns true as soon as the time has run out, before /open_chest is called; the chest
    // stays in the list until that call collects it.
    EXPECT_EQ(chests[0]["isOpened"], true);
    EXPECT_EQ(chests[0]["timeRemaining"], 0.0);
    Reply opened = web->Call("/open_chest", token, {{"at_slot", "0"}, {"gem_deduct", "0"}});
    ASSERT_EQ(opened.status(), 200) << opened.body.dump();
    const Json& reward = opened.body["data"];
    EXPECT_EQ(reward["gemsDeducted"], 0);
    EXPECT_GE(reward["goldAmount"].get<int>(), 20);
    EXPECT_LE(reward["goldAmount"].get<int>(), 50);
    int cards = 0;
    for (const auto& entry : reward["weaponsGet"])
        cards += entry["amountGet"].get<int>();
    EXPECT_EQ(cards, 4);
    Json account = web->Account(token);
    // A new account starts with 500 coins, so the balance must be 500 plus the gold drawn.
    EXPECT_EQ(account["coinBalance"], 500 + reward["goldAmount"].get<int>());
    EXPECT_EQ(account["playerChests"].size(), 1u);
    // A new account has collected no cards, so the sum over its weapons must equal the cards in
    // this one reward.
    int held = 0;
    for (const auto& weapon : account["playerWeapons"])
        held += weapon["collectedCards"].get<int>();
    EXPECT_EQ(held, cards);
    // The other chest may unlock now.
    EXPECT_EQ(web->Call("/unlock_chest", token, {{"at_slot", "1"}}).status(), 200);
}

TEST_P(ItemRoutes, AnUnlockingChestOpensForGemsAtThePrice) {
    std::string token = web->Register("uid-gems");
    int64_t id = web->AccountId(token);
    GiveChest(*web, id, 2, 0);
    ASSERT_EQ(web->Call("/unlock_chest", token, {{"at_slot", "2"}}).status(), 200);
    web->Advance(299);  // 601 s left at 10 minutes per gem: 2 gems
    // Two different shortfalls give 310: here the offer of 1 is below the price of 2, and in the
    // next call the offer is enough but the account holds only 1 gem.
    EXPECT_EQ(web->Call("/open_chest", token, {{"at_slot", "2"}, {"gem_deduct", "1"}}).status(),
              310);
    web->db().Query("UPDATE accounts SET gems = 1 WHERE id = ?", {id});
    EXPECT_EQ(web->Call("/open_chest", token, {{"at_slot", "2"}, {"gem_deduct", "2"}}).status(),
              310);
    web->db().Query("UPDATE accounts SET gems = 5 WHERE id = ?", {id});
    // gem_deduct is the most the player agrees to pay, not the amount taken: 5 are offered, the
    // price of 2 is charged, and 5 - 2 leaves 3.
    Reply opened = web->Call("/open_chest", token, {{"at_slot", "2"}, {"gem_deduct", "5"}});
    ASSERT_EQ(opened.status(), 200);
    EXPECT_EQ(opened.body["data"]["gemsDeducted"], 2);
    EXPECT_EQ(web->Account(token)["gemBalance"], 3);
    // The chest went with the successful opening, so a repeated request finds an empty slot and
    // cannot charge or pay twice.
    EXPECT_EQ(web->Call("/open_chest", token, {{"at_slot", "2"}, {"gem_deduct", "5"}}).status(),
              315);
}

// The first run opens its chest with an offer of 0 gems while the chest still unlocks, so
// the first-run match gives a chest (won or lost) that opens for nothing once unlocking.
TEST_P(ItemRoutes, TheFirstRunMatchsChestOpensForNothingOnceUnlocking) {
    // Each outcome needs a newly registered account, because an account can play its first-run
    // match only once.
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        std::string token = web->Register(won ? "uid-first-won" : "uid-first-lost");
        int64_t id = web->AccountId(token);
        // With 40 gems in hand the account could pay, so an unchanged 40 at the end proves that
        // nothing was charged.
        web->db().Query("UPDATE accounts SET gems = 40 WHERE id = ?", {id});
        ASSERT_EQ(web->StartBotMatch(token, "Tutorial match"), 0);
        ASSERT_EQ(web->UploadScore(token, {won, false, 0, 0, 0}).status(), 200);
        Json chests = web->Account(token)["playerChests"];
        ASSERT_EQ(chests.size(), 1u);
        EXPECT_EQ(chests[0]["atSlot"], 0);
        // Unlocking comes first, as for every chest.
        EXPECT_EQ(web->Call("/open_chest", token, {{"at_slot", "0"}, {"gem_deduct", "0"}}).status(),
                  320);
        ASSERT_EQ(web->Call("/unlock_chest", token, {{"at_slot", "0"}}).status(), 200);
        // After 5 s the chest is still unlocking, a point at which an ordinary chest costs at
        // least 1 gem.
        web->Advance(5);
        Reply opened = web->Call("/open_chest", token, {{"at_slot", "0"}, {"gem_deduct", "0"}});
        ASSERT_EQ(opened.status(), 200) << opened.body.dump();
        EXPECT_EQ(opened.body["data"]["gemsDeducted"], 0);
        Json account = web->Account(token);
        EXPECT_EQ(account["gemBalance"], 40);
        EXPECT_TRUE(account["playerChests"].empty());
        EXPECT_EQ(account["tutorialPhase"], -1);
    }
    // Any other chest still costs its price while it unlocks.
    std::string veteran = web->Veteran("uid-first-later", "LTR");
    int64_t id = web->AccountId(veteran);
    web->db().Query("UPDATE accounts SET gems = 40 WHERE id = ?", {id});
    // The returned value is the bot's trophy count, which the upload has to repeat to be accepted.
    int bot = web->StartBotMatch(veteran, "room-later");
    ASSERT_EQ(web->UploadScore(veteran, {true, false, 0, 0, bot}).status(), 200);
    ASSERT_EQ(web->Call("/unlock_chest", veteran, {{"at_slot", "0"}}).status(), 200);
    web->Advance(5);
    EXPECT_EQ(web->Call("/open_chest", veteran, {{"at_slot", "0"}, {"gem_deduct", "0"}}).status(),
              310);
    EXPECT_EQ(web->Account(veteran)["gemBalance"], 40);
}

TEST_P(ItemRoutes, ShopPackagesAreBoughtWholeOrNotAtAll) {
    // Seed reports how many entries it added. The second call finds them in place and adds none,
    // so it can be run again on a filled database.
    ASSERT_GT(Operator::Seed(web->db()), 0);
    EXPECT_EQ(Operator::Seed(web->db()), 0);
    std::string token = web->Register("uid-buy");
    int64_t id = web->AccountId(token);
    Reply list = web->Call("/get_shop_packages", token);
    ASSERT_EQ(list.status(), 200);
    ASSERT_EQ(list.body["data"].size(), 4u);
    EXPECT_EQ(list.body["data"][0]["increments"][0]["quantity"], 1000);
    // Package 1: 1,000 coins for 20 gems.
    EXPECT_EQ(web->Call("/purchase_shop_package", token, {{"package_id", "1"}}).status(), 200);
    // The account began with 50 gems and 500 coins: 50 - 20 = 30 and 500 + 1000 = 1500.
    Json account = web->Account(token);
    EXPECT_EQ(account["gemBalance"], 30);
    EXPECT_EQ(account["coinBalance"], 1500);
    EXPECT_EQ(web->Call("/purchase_shop_package", token, {{"package_id", "4"}}).status(), 310);
    EXPECT_EQ(web->Call("/purchase_shop_package", token, {{"package_id", "99"}}).status(), 315);
    // The whole text must be a number: "1x" is refused and not read as package 1.
    EXPECT_EQ(web->Call("/purchase_shop_package", token, {{"package_id", "1x"}}).status(), 300);
    // A chest that does not fit takes nothing.
    for (int slot = 0; slot < 4; ++slot)
        GiveChest(*web, id, slot, 0);
    // Slots 0 to 3 are all taken, so the package's chest has nowhere to go. The price must not be
    // deducted before that is known, or the balances below would change.
    EXPECT_EQ(web->Call("/purchase_shop_package", token, {{"package_id", "3"}}).status(), 320);
    account = web->Account(token);
    EXPECT_EQ(account["gemBalance"], 30);
    EXPECT_EQ(account["coinBalance"], 1500);
}

TEST_P(ItemRoutes, TheMedalGachaSpendsTheWager) {
    std::string token = web->Register("uid-medal");
    int64_t id = web->AccountId(token);
    EXPECT_EQ(web->Call("/medal_event_gacha", token, {{"wager_amt", "10"}}).status(), 310);
    // The wager itself is checked before the medals: this account cannot afford 10 either, yet 11
    // gets 300 because it is not an accepted amount.
    EXPECT_EQ(web->Call("/medal_event_gacha", token, {{"wager_amt", "11"}}).status(), 300);
    web->db().Query("UPDATE accounts SET medals = 25 WHERE id = ?", {id});
    Reply drawn = web->Call("/medal_event_gacha", token, {{"wager_amt", "10"}});
    ASSERT_EQ(drawn.status(), 200) << drawn.body.dump();
    // 25 medals less the wager of 10 leave 15.
    EXPECT_EQ(drawn.body["data"]["eventData"]["medalCount"], 15);
    EXPECT_GT(drawn.body["data"]["amountGet"].get<int>(), 0);
    Json account = web->Account(token);
    ASSERT_EQ(account["ongoingEventData"].size(), 1u);
    // event_data is JSON held as text inside the JSON reply, so it is compared as a string and
    // even an added space would fail.
    EXPECT_EQ(account["ongoingEventData"][0]["event_data"], "{\"medalCount\":15}");
}

TEST_P(ItemRoutes, MaintenanceRefusesPlayButNotTheNotices) {
    std::string token = web->Register("uid-m");
    // The operator commands get the data folder and database of the running server, so what they
    // write takes effect on its next request.
    WebServerOptions options;
    options.dataFolder = web->server().dataFolder();
    options.databaseUrl = web->databaseUrl();
    std::ostringstream out, err;
    // The window opens 60 s from now and lasts 600 s. Its start belongs to it and its end does
    // not: exactly at the start a player gets 405, exactly at the end 200 again.
    int64_t start = web->now() + 60;
    ASSERT_EQ(
        Operator::Run(options, {"maintenance", std::to_string(start), std::to_string(start + 600)},
                      out, err),
        0)
        << err.str();
    EXPECT_EQ(web->Call("/account_detail", token).status(), 200);
    Reply notice = web->Call("/check_maintenance", "");
    EXPECT_EQ(notice.body["data"]["startDt"], "2027-01-15T08:01:00Z");
    web->Advance(60);
    EXPECT_EQ(web->Call("/account_detail", token).status(), 405);
    EXPECT_EQ(web->Call("/game_config", "").status(), 200);
    EXPECT_EQ(web->Call("/check_maintenance", "").status(), 200);
    web->Advance(600);
    EXPECT_EQ(web->Call("/account_detail", token).status(), 200);
    // Times that are not numbers end the command with exit code 2, while a command that succeeds
    // returns 0.
    EXPECT_EQ(Operator::Run(options, {"maintenance", "later", "never"}, out, err), 2);
    EXPECT_EQ(
        Operator::Run(options, {"show-account", std::to_string(web->AccountId(token))}, out, err),
        0);
    EXPECT_NE(out.str().find("\"coinBalance\": 500"), std::string::npos) << out.str();
    EXPECT_EQ(
        Operator::Run(options, {"revoke-tokens", std::to_string(web->AccountId(token))}, out, err),
        0);
    EXPECT_EQ(web->Call("/account_detail", token).status(), 401);
}

TEST_P(ItemRoutes, NewsLocationAndBeta) {
    Operator::Seed(web->db());
    std::string token = web->Register("uid-news");
    Reply news = web->Call("/get_news_info", token);
    ASSERT_EQ(news.status(), 200);
    EXPECT_EQ(news.body["data"]["allAvailableNews"].size(), 3u);
    EXPECT_EQ(web->Call("/check_location", "").body["data"]["status"], true);
    // The setting is written straight to the database and the very next call follows it, so no
    // restart is needed.
    web->db().Query(
        "INSERT INTO service_settings (name, value) VALUES ('blocked_countries', 'XXA,USA')");
    EXPECT_EQ(web->Call("/check_location", "").body["data"]["status"], false);
    web->db().Query("INSERT INTO service_settings (name, value) VALUES ('beta_end', ?)",
                    {std::to_string(web->now() + 10)});
    EXPECT_EQ(web->Call("/beta_test_end_dt_check", "").body["data"]["isBetaTestOver"], false);
    // The end time itself already counts as over: at 10 s before it the answer is false, exactly
    // on it true.
    web->Advance(10);
    EXPECT_EQ(web->Call("/beta_test_end_dt_check", "").body["data"]["isBetaTestOver"], true);
}

}  // namespace
}  // namespace Services::Web::Testing
