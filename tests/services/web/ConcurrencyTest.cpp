#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "services/web/Operator.h"
#include "tests/services/web/WebHarness.h"

namespace Services::Web::Testing {
namespace {

// What the answered requests add up to.
struct Ledger {
    std::mutex mutex;
    int64_t coins = 0, gems = 0, trophies = 0, cards = 0, chestsWon = 0, chestsOpened = 0;
    int purchases = 0, uploads = 0, opens = 0;
};

// 64 clients on one account at once: buying packages, unlocking and opening chests, and
// playing bot matches, spread over the given nodes. Every answered request is booked.
void Storm(std::vector<WebHarness*> nodes, const std::string& token, Ledger& ledger) {
    std::vector<std::thread> clients;
    for (int client = 0; client < 64; ++client)
        clients.emplace_back([&, client] {
            WebHarness& web = *nodes[static_cast<size_t>(client) % nodes.size()];
            // Each thread talks over a connection of its own.
            WebHarness::Connection connection = web.Connect();
            for (int step = 0; step < 6; ++step) {
                int op = (client + step) % 3;
                if (op == 0) {
                    Reply bought =
                        connection.Call("/purchase_shop_package", token, {{"package_id", "1"}});
                    if (bought.status() == 200) {
                        std::lock_guard lock(ledger.mutex);
                        ledger.coins += 1000;
                        ledger.gems -= 20;
                        ++ledger.purchases;
                    }
                } else if (op == 1) {
                    std::string slot = std::to_string((client + step) % 4);
                    connection.Call("/unlock_chest", token, {{"at_slot", slot}});
                    Reply opened = connection.Call("/open_chest", token,
                                                   {{"at_slot", slot}, {"gem_deduct", "1000"}});
                    if (opened.status() == 200) {
                        std::lock_guard lock(ledger.mutex);
                        ledger.coins += opened.body["data"]["goldAmount"].get<int>();
                        ledger.gems -= opened.body["data"]["gemsDeducted"].get<int>();
                        for (const auto& entry : opened.body["data"]["weaponsGet"])
                            ledger.cards += entry["amountGet"].get<int>();
                        ++ledger.chestsOpened;
                        ++ledger.opens;
                    }
                } else {
                    std::string room = "c" + std::to_string(client) + "s" + std::to_string(step);
                    Reply created = connection.Call("/create_match", token, {{"photon_id", room}});
                    if (created.status() != 200) continue;
                    connection.Call("/start_match", token, {{"photon_id", room}});
                    int bot = created.body["data"]["botDetails"]["botTrophy"];
                    Reply result = connection.Call(
                        "/upload_score", token, web.UploadFields(token, {true, false, 1, 0, bot}),
                        {{"X-Corvane-Auth", "dGVzdC1hdXRoLXZhbHVl"}});
                    if (result.status() == 200) {
                        std::lock_guard lock(ledger.mutex);
                        ledger.coins += result.body["data"]["gold_get"].get<int>();
                        ledger.trophies += result.body["data"]["trophy_change"].get<int>();
                        ledger.chestsWon += result.body["data"]["chest_get"].get<int>() != -1;
                        ++ledger.uploads;
                    }
                }
            }
        });
    for (auto& thread : clients)
        thread.join();
}

void ExpectBalancesAddUp(WebHarness& web, const std::string& token, const Ledger& ledger,
                         int64_t coins0, int64_t gems0) {
    int64_t id = web.AccountId(token);
    auto row =
        web.db().Query("SELECT coins, gems, trophies FROM accounts WHERE id = ?", {id}).rows.at(0);
    EXPECT_EQ(row.Int(0), coins0 + ledger.coins);
    EXPECT_EQ(row.Int(1), gems0 + ledger.gems);
    EXPECT_EQ(row.Int(2), ledger.trophies);
    EXPECT_EQ(web.db()
                  .Query("SELECT COALESCE(SUM(cards), 0) FROM weapons WHERE account_id = ?", {id})
                  .rows[0]
                  .Int(0),
              ledger.cards);
    EXPECT_EQ(
        web.db().Query("SELECT COUNT(*) FROM chests WHERE account_id = ?", {id}).rows[0].Int(0),
        4 + ledger.chestsWon - ledger.chestsOpened);
    EXPECT_GT(ledger.purchases, 0);
    EXPECT_GT(ledger.uploads, 0);
    EXPECT_GT(ledger.opens, 0);
}

int64_t Prepare(WebHarness& web, const std::string& token) {
    int64_t id = web.AccountId(token);
    web.db().Query("UPDATE accounts SET gems = 100000, coins = 0 WHERE id = ?", {id});
    for (int slot = 0; slot < 4; ++slot)
        web.db().Query("INSERT INTO chests (account_id, slot, chest_type) VALUES (?, ?, 0)",
                       {id, int64_t{slot}});
    return id;
}

using Concurrency = WebTest;
WEB_TEST_SUITE(Concurrency);

TEST_P(Concurrency, SixtyFourClientsOnOneAccountLoseNothing) {
    Operator::Seed(web->db());
    std::string token = web->Veteran("uid-storm", "STORM");
    Prepare(*web, token);
    Ledger ledger;
    Storm({web.get()}, token, ledger);
    ExpectBalancesAddUp(*web, token, ledger, 0, 100000);
}

TEST(TwoNodes, ServeOnePostgresTogether) {
    WebHarness first(StoreKind::Postgres);
    ASSERT_TRUE(first.ok()) << first.error();
    WebHarness second(StoreKind::Postgres, first.databaseUrl());
    ASSERT_TRUE(second.ok()) << second.error();
    Operator::Seed(first.db());
    std::string token = first.Veteran("uid-two", "TWO");
    Prepare(first, token);
    // A room registered on one node is found through the other.
    std::string other = second.Veteran("uid-other", "OTHER");
    std::string seeker = first.Veteran("uid-seek", "SEEK");
    ASSERT_EQ(second.Call("/create_match", other, {{"photon_id", "cross"}}).status(), 200);
    EXPECT_EQ(first.Call("/find_match", seeker).body["data"]["photonId"], "cross");
    EXPECT_EQ(second.Call("/find_match", seeker).status(), 380);
    Ledger ledger;
    Storm({&first, &second}, token, ledger);
    ExpectBalancesAddUp(second, token, ledger, 0, 100000);
}

}  // namespace
}  // namespace Services::Web::Testing
