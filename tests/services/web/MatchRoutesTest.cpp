/*
 * Plays matches through the HTTP routes: a room is created or found, started, and its result
 * uploaded, and each test then checks what that did to trophies, coins, chests and the stored
 * rows. The order of calls is part of the rules, since an upload needs a started match to report
 * and uses it up. For a bot match the upload must also repeat the trophy count that the service
 * gave the bot when the room was created. The second suite covers an owner whose opponent never
 * started and the tutorial's own opponent.
 */
#include <gtest/gtest.h>

#include "tests/services/web/WebHarness.h"

namespace Services::Web::Testing {
namespace {

using MatchRoutes = WebTest;
WEB_TEST_SUITE(MatchRoutes);

TEST_P(MatchRoutes, TheTutorialMatchComesFirstAndOnlyOnce) {
    std::string token = web->Register("uid-new");
    // A newly registered account is sent to the tutorial room without anyone waiting there.
    Reply find = web->Call("/find_match", token);
    ASSERT_EQ(find.status(), 200);
    EXPECT_EQ(find.body["data"]["photonId"], "Tutorial match");
    EXPECT_EQ(web->StartBotMatch(token, "Tutorial match"), 0);
    Reply result = web->UploadScore(token, {true, false, 0, 0, 0});
    ASSERT_EQ(result.status(), 200) << result.body.dump();
    EXPECT_EQ(result.body["data"]["trophy_change"], 0);
    Json account = web->Account(token);
    // The phase of -1 marks the tutorial as done. From then on /find_match looks for real rooms
    // and answers 380 when there is none, and the tutorial room can no longer be created.
    EXPECT_EQ(account["tutorialPhase"], -1);
    EXPECT_EQ(web->Call("/find_match", token).status(), 380);
    EXPECT_EQ(web->Call("/create_match", token, {{"photon_id", "Tutorial match"}}).status(), 320);
}

TEST_P(MatchRoutes, ASeekerJoinsTheNearestWaitingRoomOnce) {
    std::string ana = web->Veteran("uid-a", "ANA", 500);
    std::string bo = web->Veteran("uid-b", "BO_", 560);
    std::string cy = web->Veteran("uid-c", "CYX", 480);
    std::string dee = web->Veteran("uid-d", "DEE", 400);
    Reply created = web->Call("/create_match", ana, {{"photon_id", "room-ana"}});
    ASSERT_EQ(created.status(), 200);
    int botTrophy = created.body["data"]["botDetails"]["botTrophy"];
    // The bot is given a trophy count within 30 of the room owner's.
    EXPECT_NEAR(botTrophy, 500, 30);
    EXPECT_FALSE(created.body["data"]["botDetails"]["botName"].get<std::string>().empty());
    ASSERT_EQ(web->Call("/create_match", dee, {{"photon_id", "room-dee"}}).status(), 200);
    // At 560 trophies the seeker is 60 away from room-ana and 160 away from room-dee.
    Reply found = web->Call("/find_match", bo);
    ASSERT_EQ(found.status(), 200);
    EXPECT_EQ(found.body["data"]["photonId"], "room-ana");
    EXPECT_EQ(found.body["data"]["opponentName"], "ANA");
    EXPECT_EQ(found.body["data"]["opponentTrophy"], 500);
    // The claimed room is gone; the next seeker gets the other one.
    Reply next = web->Call("/find_match", cy);
    ASSERT_EQ(next.status(), 200);
    // At 480 this seeker is closer to room-ana (20) than to room-dee (80), so getting room-dee
    // shows that a claimed room is no longer offered.
    EXPECT_EQ(next.body["data"]["photonId"], "room-dee");
    EXPECT_EQ(web->Call("/find_match", cy).status(), 380);
    // A room name cannot be registered twice while it waits.
    ASSERT_EQ(web->Call("/create_match", cy, {{"photon_id", "room-x"}}).status(), 200);
    EXPECT_EQ(web->Call("/create_match", dee, {{"photon_id", "room-x"}}).status(), 300);
}

TEST_P(MatchRoutes, TheRangeWidensWithWaitingAndRoomsExpire) {
    std::string low = web->Veteran("uid-low", "LOW", 0);
    std::string high = web->Veteran("uid-high", "HIGH", 1000);
    ASSERT_EQ(web->Call("/create_match", low, {{"photon_id", "r1"}}).status(), 200);
    // The gap is 1000 trophies and the range starts at 100, so the room is out of reach at first.
    EXPECT_EQ(web->Call("/find_match", high).status(), 380);
    // The range grows by 25 a second: 36 s would just cover the gap (100 + 900), and 40 s gives
    // 1100.
    web->Advance(40);  // 100 + 25 * 40 reaches 1000
    EXPECT_EQ(web->Call("/find_match", high).body["data"]["photonId"], "r1");
    ASSERT_EQ(web->Call("/create_match", low, {{"photon_id", "r2"}}).status(), 200);
    // After 121 s the range would be 3125, so distance cannot be the reason for the 380: the room
    // has expired. Its owner cannot start it any more either.
    web->Advance(121);
    EXPECT_EQ(web->Call("/find_match", high).status(), 380);
    EXPECT_EQ(web->Call("/start_match", low, {{"photon_id", "r2"}}).status(), 320);
}

TEST_P(MatchRoutes, RefusesBadRoomNames) {
    std::string token = web->Veteran("uid-r", "RRR");
    // A space alone is enough to refuse a name, although "Tutorial match" has one: that name is a
    // special case and must stay accepted.
    for (const char* room : {"", "a b", "x'; DELETE FROM matches; --", "../../etc"})
        EXPECT_EQ(web->Call("/create_match", token, {{"photon_id", room}}).status(), 300) << room;
    // Length is limited as well: 65 plain letters are too many.
    EXPECT_EQ(web->Call("/create_match", token, {{"photon_id", std::string(65, 'a')}}).status(),
              300);
    // A well-formed name that belongs to no room gets 315, which tells it apart from a malformed
    // one.
    EXPECT_EQ(web->Call("/start_match", token, {{"photon_id", "never-made"}}).status(), 315);
}

TEST_P(MatchRoutes, AWinPaysTrophiesCoinsAndAChest) {
    std::string token = web->Veteran("uid-w", "WIN", 100);
    int bot = web->StartBotMatch(token, "room-w");
    Reply result = web->UploadScore(token, {true, false, 2, 1, bot});
    ASSERT_EQ(result.status(), 200) << result.body.dump();
    EXPECT_EQ(result.body["data"]["trophy_change"], 20);
    EXPECT_EQ(result.body["data"]["gold_get"], 50);
    EXPECT_NE(result.body["data"]["chest_get"], -1);
    ASSERT_EQ(result.body["data"]["eventDatas"].size(), 1u);
    Json account = web->Account(token);
    // A win against the bot adds 20 trophies and 50 coins: 100 + 20 = 120 and 500 + 50 = 550.
    EXPECT_EQ(account["currentTrophy"], 120);
    EXPECT_EQ(account["highScore"], 120);
    EXPECT_EQ(account["coinBalance"], 550);
    ASSERT_EQ(account["playerChests"].size(), 1u);
    EXPECT_EQ(account["playerChests"][0]["atSlot"], 0);

    web->StartBotMatch(token, "room-w2");
    // The trophies are lowered after the match has started, so the normal loss would cost more
    // than the account holds and the deduction is cut to 10.
    web->db().Query("UPDATE accounts SET trophies = 10 WHERE id = ?", {web->AccountId(token)});
    // The bot's trophy count is read from the match's row, since the upload is refused unless it
    // matches.
    bot = web->db().Query("SELECT bot_trophy FROM matches WHERE room = 'room-w2'").rows[0].Int(0);
    Reply loss = web->UploadScore(token, {false, false, 0, 2, bot});
    ASSERT_EQ(loss.status(), 200);
    EXPECT_EQ(loss.body["data"]["trophy_change"], -10);  // never below zero
    EXPECT_EQ(loss.body["data"]["chest_get"], -1);
}

TEST_P(MatchRoutes, UploadsThatCannotBeTrueOrWereSentBeforeAreRefused) {
    std::string token = web->Veteran("uid-u", "UPL");
    int bot = web->StartBotMatch(token, "room-u");
    // One valid upload serves as the pattern: cases below break a single part of it, and it is
    // sent unchanged at the end to show that it was acceptable all along.
    Fields good = web->UploadFields(token, {true, false, 1, 1, bot});
    Fields authHeader = {{"X-Corvane-Auth", "dGVzdC1hdXRoLXZhbHVl"}};
    // Returns a copy of the valid fields with one value replaced, leaving the original intact for
    // the later calls. A name that is not among the fields changes nothing.
    auto with = [&](const char* name, const std::string& value) {
        Fields fields = good;
        for (auto& [key, v] : fields)
            if (key == name) v = value;
        return fields;
    };
    struct Case {
        const char* what;
        Fields fields;
        Fields headers;
    } cases[] = {
        {"no auth header", good, {}},
        {"wrong auth header", good, {{"X-Corvane-Auth", "d3Jvbmc="}}},
        {"code not base64", with("code", "%%%"), authHeader},
        {"code under another key", with("code", "QUJD"), authHeader},
        {"three machines", web->UploadFields(token, {true, false, 3, 0, bot}), authHeader},
        {"wrong bot trophies", web->UploadFields(token, {true, false, 0, 0, bot + 1}), authHeader},
        {"hash of another token", web->UploadFields("someone-else", {true, false, 0, 0, bot}),
         authHeader},
    };
    // These run before the valid upload on purpose. If a refusal used up the started match, the
    // valid upload after them would fail.
    for (const auto& c : cases)
        EXPECT_EQ(web->Call("/upload_score", token, c.fields, c.headers).status(), 300) << c.what;
    Reply once = web->Call("/upload_score", token, good, authHeader);
    ASSERT_EQ(once.status(), 200) << once.body.dump();
    Reply replay = web->Call("/upload_score", token, good, authHeader);
    EXPECT_EQ(replay.status(), 300);
    // The wording is checked because several refusals share status 300; "already" shows that this
    // one was recognised as a repeat.
    EXPECT_NE(replay.body["description"].get<std::string>().find("already"), std::string::npos);
    // A fresh upload without a started match to report is refused as well.
    EXPECT_EQ(web->UploadScore(token, {true, false, 0, 0, bot}).status(), 300);
    // One win of 20 is all that counted, neither the replay nor the fresh upload after it.
    EXPECT_EQ(web->Account(token)["currentTrophy"], 20);
}

TEST_P(MatchRoutes, TheUploadChecksItsAppKeyAndKeepsItsSession) {
    std::string token = web->Veteran("uid-s", "SEE");
    int bot = web->StartBotMatch(token, "room-s");
    Fields good = web->UploadFields(token, {true, false, 0, 1, bot});
    Fields authHeader = {{"X-Corvane-Auth", "dGVzdC1hdXRoLXZhbHVl"}};
    // Takes the fields by value, so calls can be nested to replace several values, as the accepted
    // upload further down does for "s" and "json".
    auto with = [&](Fields fields, const char* name, const std::string& value) {
        for (auto& [key, v] : fields)
            if (key == name) v = value;
        return fields;
    };
    struct Case {
        const char* what;
        std::string sealed;  // the clear text of "s"
    } refused[] = {
        {"no app_key name", "version=abc"},
        {"name without its =", "app_key"},
        {"a space in the value", "app_key=ab cd"},
        {"a line break in the value", "app_key=ab\ncd"},
        {"a byte that is not ASCII", "app_key=caf\xc3\xa9"},
    };
    for (const auto& c : refused) {
        // The broken text is sealed in the same way as a good one, so it can be opened and it is
        // the check of its content that refuses it.
        Reply reply =
            web->Call("/upload_score", token, with(good, "s", web->Seal(c.sealed)), authHeader);
        EXPECT_EQ(reply.status(), 300) << c.what;
        // Naming the field in the description proves that the sealed value caused the 300 and not
        // some other part of the upload.
        EXPECT_NE(reply.body["description"].get<std::string>().find("field s"), std::string::npos)
            << c.what;
    }
    // The byte 0xFF cannot occur in UTF-8, so this session text is refused although its braces and
    // quotes are well formed.
    EXPECT_EQ(web->Call("/upload_score", token, with(good, "json", "{\"h\":\"\xff\"}"), authHeader)
                  .status(),
              300);
    // Nothing refused above used the upload up: the good one still counts, once.
    std::string session = R"({"h":3,"actions":[{"at":"BoosterUsage","p1":1,"p2":0,"tm":42}]})";
    Fields sent = with(with(good, "s", web->Seal("app_key=3q2+7w==")), "json", session);
    Reply reply = web->Call("/upload_score", token, sent, authHeader);
    ASSERT_EQ(reply.status(), 200) << reply.body.dump();
    // The join shows that the upload is stored with the match it reports, not just with the
    // account.
    auto rows = web->db().Query(
        "SELECT u.session_json, u.app_key, m.room FROM score_uploads u JOIN matches m ON m.id = "
        "u.match_id WHERE u.account_id = ?",
        {web->AccountId(token)});
    ASSERT_EQ(rows.rows.size(), 1u);
    // The session must come back exactly as it was sent; parsing it and writing it out again could
    // change spacing or key order.
    EXPECT_EQ(rows.rows[0].Text(0), session);
    EXPECT_EQ(rows.rows[0].Text(1), "3q2+7w==");
    EXPECT_EQ(rows.rows[0].Text(2), "room-s");
    // What the client sends by default: an empty session and an empty integrity value.
    int secondBot = web->StartBotMatch(token, "room-s2");
    ASSERT_EQ(web->UploadScore(token, {false, false, 0, 0, secondBot}).status(), 200);
    // The first upload stored a session, so selecting the empty one finds just the second.
    auto second = web->db().Query(
        "SELECT session_json, app_key FROM score_uploads WHERE account_id = ? AND session_json = "
        "''",
        {web->AccountId(token)});
    ASSERT_EQ(second.rows.size(), 1u);
    EXPECT_EQ(second.rows[0].Text(1), "");
}

TEST_P(MatchRoutes, TheOpponentWhoLeftPaysAPenalty) {
    std::string ana = web->Veteran("uid-pa", "ANA", 300);
    std::string bo = web->Veteran("uid-pb", "BOB", 300);
    ASSERT_EQ(web->Call("/create_match", ana, {{"photon_id", "duel"}}).status(), 200);
    ASSERT_EQ(web->Call("/find_match", bo).body["data"]["photonId"], "duel");
    // Both players start the room, which makes this a match between two people; without the second
    // start it would count as a bot match.
    ASSERT_EQ(web->Call("/start_match", ana, {{"photon_id", "duel"}}).status(), 200);
    ASSERT_EQ(web->Call("/start_match", bo, {{"photon_id", "duel"}}).status(), 200);
    // The second true reports that the opponent left. The winner then gets 30 trophies instead of
    // the 20 for beating a bot.
    Reply won = web->UploadScore(ana, {true, true, 0, 0, 0});
    ASSERT_EQ(won.status(), 200) << won.body.dump();
    EXPECT_EQ(won.body["data"]["trophy_change"], 30);
    // The player who left has uploaded nothing, yet the winner's upload already charged the
    // account: 300 - 20 = 280.
    Json left = web->Account(bo);
    EXPECT_EQ(left["dcPenalty"]["trophyDeduct"], 20);
    EXPECT_EQ(left["currentTrophy"], 280);
    // Starting the next match settles it.
    web->StartBotMatch(bo, "after");
    // A settled penalty may be missing from the record or be null; both count as gone.
    EXPECT_FALSE(web->Account(bo).contains("dcPenalty") &&
                 !web->Account(bo)["dcPenalty"].is_null());
}

}  // namespace
}  // namespace Services::Web::Testing

namespace Services::Web::Testing {
namespace {

using MenuMatchmaking = WebTest;
WEB_TEST_SUITE(MenuMatchmaking);

// The seeker claimed the room after its owner had settled on the bot and closed it, so the
// seeker never started there: the owner's match counts as the bot match it was.
TEST_P(MenuMatchmaking, AnOwnerWhoseSeekerNeverStartedPlayedTheBot) {
    std::string ana = web->Veteran("uid-la", "ANA", 300);
    std::string bo = web->Veteran("uid-lb", "BOB", 300);
    Reply created = web->Call("/create_match", ana, {{"photon_id", "late"}});
    ASSERT_EQ(created.status(), 200);
    int bot = created.body["data"]["botDetails"]["botTrophy"];
    ASSERT_EQ(web->Call("/find_match", bo).body["data"]["photonId"], "late");
    // Only the owner starts the room. The seeker has claimed it but makes no /start_match call,
    // and that is what decides how the upload is judged.
    ASSERT_EQ(web->Call("/start_match", ana, {{"photon_id", "late"}}).status(), 200);
    // The bot's exact trophy count is still demanded, and this refusal leaves the match open for
    // the correct upload that follows.
    EXPECT_EQ(web->UploadScore(ana, {true, false, 0, 0, bot + 1}).status(), 300);
    Reply won = web->UploadScore(ana, {true, false, 0, 0, bot});
    ASSERT_EQ(won.status(), 200) << won.body.dump();
    EXPECT_EQ(won.body["data"]["trophy_change"], 20);  // a win against the bot
    // The seeker who never started neither loses trophies nor pays a penalty.
    EXPECT_EQ(web->Account(bo)["currentTrophy"], 300);
}

// The tutorial's opponent is drawn by the client (its trophies from the room's stamp); the
// upload carries them and moves no trophies either way.
TEST_P(MenuMatchmaking, TheTutorialUploadCarriesTheClientsOpponent) {
    std::string token = web->Register("uid-tut");
    EXPECT_EQ(web->StartBotMatch(token, "Tutorial match"), 0);
    // The service's own count for this opponent is 0, yet 1475 is accepted. In any other bot match
    // such a difference would be refused.
    Reply result = web->UploadScore(token, {true, false, 0, 0, 1475});
    ASSERT_EQ(result.status(), 200) << result.body.dump();
    EXPECT_EQ(result.body["data"]["trophy_change"], 0);
}

}  // namespace
}  // namespace Services::Web::Testing
