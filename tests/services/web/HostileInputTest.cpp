/*
 * Sends a running test server broken, oversized, SQL-shaped and stalled requests and checks that
 * each complete one gets a JSON answer with a status. The fixture starts the server on SQLite with
 * one real account; each test does its damage and then asks for that account's details, because a
 * refusal only counts if ordinary players are still served afterwards.
 */
#include <gtest/gtest.h>

#include "tests/services/web/WebHarness.h"

namespace Services::Web::Testing {
namespace {

class HostileInput : public testing::Test {
  protected:
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use web and token
    // without checking them.
    void SetUp() override {
        web = std::make_unique<WebHarness>(StoreKind::Sqlite);
        ASSERT_TRUE(web->ok()) << web->error();
        token = web->Veteran("uid-real", "REAL");
    }
    // A real player is still served.
    void ExpectPlayerServed() { EXPECT_EQ(web->Call("/account_detail", token).status(), 200); }

    std::unique_ptr<WebHarness> web;
    std::string token;
};

// Short enough to pass the body limit, so the field count is what refuses it.
std::string ManyFields(int count) {
    // Each "f&" is a field of two bytes, so 10,000 of them make a 20,000-byte body, far below the
    // megabyte that the size limit refuses.
    std::string body;
    for (int i = 0; i < count; ++i)
        body += "f&";
    return body;
}

// Two codes are compared for each case: http is the one on the response line, status the one
// inside the JSON body. They can differ: the binary body is answered with HTTP 200 and status 401.
// Its length of 5 is given explicitly because the leading zero byte would otherwise end the string
// at once.
TEST_F(HostileInput, OversizedAndMalformedBodiesAreRefusedWithJson) {
    struct Case {
        const char* what;
        std::string body;
        int http;
        int status;
    } cases[] = {
        {"1 MB field", "name=" + std::string(1 << 20, 'A'), 413, 413},
        {"10,000 fields", ManyFields(10'000), 400, 300},
        {"long field", "token=" + std::string(20'000, 'a'), 400, 300},
        {"broken escape", "token=%G0", 400, 300},
        {"binary", std::string("\0\xff\xfe=\x01", 5), 200, 401},
    };
    for (const auto& c : cases) {
        // A new connection for each case keeps the result independent of what the server did with
        // the connection of the refused request before it.
        Http::BlockingHttpClient client(web->port());
        auto reply = client.Post("/account_detail", c.body);
        ASSERT_TRUE(reply) << c.what;
        EXPECT_EQ(reply->status, c.http) << c.what;
        // With exceptions switched off, a reply that is not JSON becomes a discarded value here
        // instead of a parse error.
        auto body = Json::parse(reply->body, nullptr, false);
        EXPECT_EQ(body.value("status", -1), c.status) << c.what << ": " << reply->body;
        EXPECT_FALSE(body.value("description", std::string()).empty()) << c.what;
    }
    ExpectPlayerServed();
}

TEST_F(HostileInput, SqlShapedTextIsOnlyData) {
    const char* shaped[] = {"' OR '1'='1", "1; DROP TABLE accounts; --",
                            "\") UNION SELECT token_hash FROM game_tokens --"};
    for (const char* text : shaped) {
        // As a token the text matches no player and gets 401; as a field value, sent with a valid
        // token, it gets 300.
        EXPECT_EQ(web->Call("/account_detail", text).status(), 401) << text;
        EXPECT_EQ(web->Call("/purchase_shop_package", token, {{"package_id", text}}).status(), 300)
            << text;
        EXPECT_EQ(web->Call("/start_match", token, {{"photon_id", text}}).status(), 300) << text;
        EXPECT_EQ(web->Call("/upgrade_weapon", token, {{"weapon_type", text}}).status(), 300)
            << text;
        EXPECT_EQ(web->Call("/update_profile_email", token, {{"email", text}}).status(), 300)
            << text;
    }
    // The one account is the fixture's own: a count of 1 shows that the table still exists and
    // that no text added or removed a row.
    EXPECT_EQ(web->db().Query("SELECT COUNT(*) FROM accounts").rows[0].Int(0), 1);
    ExpectPlayerServed();
}

TEST_F(HostileInput, SlowSendersDoNotHoldUpPlayers) {
    // Many connections that send half a request and stall.
    std::vector<std::unique_ptr<Http::BlockingHttpClient>> stalled;
    // Each request announces 100 body bytes and sends the 6 of "token=", so the server is left
    // waiting for 94 more. The vector keeps all 50 connections open while the real player's calls
    // run.
    for (int i = 0; i < 50; ++i) {
        stalled.push_back(std::make_unique<Http::BlockingHttpClient>(web->port()));
        ASSERT_TRUE(stalled.back()->Write(
            "POST /account_detail HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\ntoken="));
    }
    for (int i = 0; i < 20; ++i)
        ExpectPlayerServed();
}

TEST_F(HostileInput, EveryCataloguePathAnswersAGenericRecord) {
    const char* paths[] = {"/game_config",
                           "/account_register",
                           "/account_detail",
                           "/login_free_gem",
                           "/update_profile_name",
                           "/update_profile_email",
                           "/link_firebase_messaging",
                           "/firebase_campaign",
                           "/upload_score",
                           "/log_player_activity",
                           "/purchase_item",
                           "/unlock_chest",
                           "/open_chest",
                           "/upgrade_weapon",
                           "/menu_edit_changes",
                           "/purchase_character",
                           "/leaderboard",
                           "/get_news_info",
                           "/find_match",
                           "/create_match",
                           "/start_match",
                           "/get_shop_packages",
                           "/purchase_shop_package",
                           "/check_location",
                           "/check_maintenance",
                           "/beta_test_end_dt_check",
                           "/email_cs_on_error",
                           "/medal_event_gacha",
                           "/version"};
    // The status inside the body may well be a refusal, since the fields a path needs are missing;
    // what counts is HTTP 200 and a record with both keys. A path is covered only if it is in the
    // list above.
    for (const char* path : paths) {
        // With a token and no own fields: an answer, never a crash or a hang.
        Reply reply = web->Call(path, token);
        EXPECT_EQ(reply.http, 200) << path;
        EXPECT_TRUE(reply.body.contains("status")) << path;
        EXPECT_TRUE(reply.body.contains("description")) << path;
    }
    ExpectPlayerServed();
}

}  // namespace
}  // namespace Services::Web::Testing
