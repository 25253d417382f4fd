// The service pays a bot match only when its record replays to the uploaded result: an honest
// upload is paid, a won result for a lost match and a record edited to add shots are refused
// with their own status and noted; the operator's figures count them.

#include <gtest/gtest.h>

#include "app/mirefall/HeadlessMatch.h"
#include "common/auth/Base64Url.h"
#include "common/replay/GameResimulator.h"
#include "common/replay/RecordCodec.h"
#include "engine/core/Log.h"
#include "engine/core/SeededRandom.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "game/match/assembly/MatchTables.h"
#include "services/web/MatchVerification.h"
#include "services/web/WebStatus.h"
#include "tests/game/replay/LaggedRoomMatch.h"
#include "tests/services/web/WebHarness.h"

namespace Services::Web::Testing {
namespace {

using Mirefall::Replay::MatchRecord;
using Mirefall::Replay::RecordCodec;

const Corvane::Gameplay::MatchTables& Tables() {
    static const Corvane::Gameplay::MatchTables tables = Corvane::Gameplay::MatchTables::Load();
    return tables;
}

// The first match from `seed` on whose winner is as asked, recorded; `setUp` may change its
// options and the stored values it starts from.
MatchRecord RecordedMatch(bool localWins, int seed,
                          const std::function<void(Mirefall::MatchOptions&)>& setUp = {}) {
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
    for (int s = seed; s < seed + 40; ++s) {
        Engine::TemporarySettings settings;
        Mirefall::MatchOptions options;
        options.seed = s;
        options.skill = localWins ? 0.95f : 0.05f;
        if (setUp) setUp(options);
        MatchRecord record;
        Mirefall::HeadlessMatch::Play(options, &Tables(), &record);
        if (record.outcome && record.outcome->LocalWon() == localWins &&
            record.outcome->endCause == Mirefall::Replay::EndCause::HitPoints)
            return record;
    }
    ADD_FAILURE() << "no such match near seed " << seed;
    return {};
}

Fields RecordField(const MatchRecord& record) {
    return {{MatchVerification::RecordField, Auth::Base64UrlEncode(RecordCodec::Encode(record))}};
}

WebHarness::Upload ResultOf(const MatchRecord& record, int botTrophy) {
    WebHarness::Upload upload;
    upload.isWin = record.outcome->LocalWon();
    upload.myOccult = record.outcome->localMachines;
    upload.oppOccult = record.outcome->opponentMachines;
    upload.botTrophy = botTrophy;
    return upload;
}

class MatchVerificationTest : public testing::TestWithParam<StoreKind> {
  protected:
    void SetUp() override {
        web = std::make_unique<WebHarness>(GetParam(), std::string(),
                                           Mirefall::Replay::MakeGameResimulator());
        ASSERT_TRUE(web->ok()) << web->error();
        token = web->Veteran("uid-v", "VERA", 100);
    }
    // Starts a bot match the service gives `record`'s seed (or `issued`) and uploads `upload`
    // with `extra` fields.
    Reply Upload(const std::string& room, const std::function<void(WebHarness::Upload&)>& edit,
                 const MatchRecord& record, const Fields& extra,
                 std::optional<int> issued = std::nullopt) {
        int botTrophy = web->StartBotMatch(token, room, issued.value_or(record.seed));
        WebHarness::Upload upload = ResultOf(record, botTrophy);
        if (edit) edit(upload);
        return web->UploadScore(token, upload, extra);
    }
    // Two players meet in `room`, start and upload their sides of the match (each paid).
    void PlayRoom(const std::string& room, const std::string& first, const MatchRecord& firstSide,
                  const std::string& second, const MatchRecord& secondSide) {
        ASSERT_EQ(web->Call("/create_match", first, {{"photon_id", room}}).status(), 200);
        ASSERT_EQ(web->Call("/find_match", second).body["data"].value("photonId", ""), room);
        for (const std::string* who : {&first, &second})
            ASSERT_EQ(web->Call("/start_match", *who, {{"photon_id", room}}).status(), 200);
        for (auto [who, record] :
             {std::pair{&first, &firstSide}, std::pair{&second, &secondSide}}) {
            WebHarness::Upload upload = ResultOf(*record, 1);
            EXPECT_EQ(web->UploadScore(*who, upload, RecordField(*record)).status(), 200);
        }
    }
    std::unique_ptr<WebHarness> web;
    std::string token;
};

TEST_P(MatchVerificationTest, HonestUploadsArePaidForgedOnesRefused) {
    const MatchRecord won = RecordedMatch(true, 100);
    const MatchRecord lost = RecordedMatch(false, 200);
    ASSERT_TRUE(won.outcome && lost.outcome);
    // The lost match with extra shots at every symbol: the record no longer replays to its end.
    MatchRecord moreShots = lost;
    for (uint32_t frame = 0; frame < lost.outcome->endFrame; frame += 30)
        for (const auto& pattern : Tables().patterns)
            moreShots.inputs.push_back({frame, pattern.patternCategoryName});
    std::stable_sort(moreShots.inputs.begin(), moreShots.inputs.end(),
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
    // ... and the lost match's record claiming a win, with a won result to go with it.
    MatchRecord claimsWin = lost;
    claimsWin.outcome->localHp = 3;
    claimsWin.outcome->opponentHp = 0;
    auto flipWin = [](WebHarness::Upload& u) { u.isWin = true; };
    auto keepLoss = [](WebHarness::Upload& u) { u.isWin = false; };
    struct Case {
        const char* what;
        const MatchRecord* record;
        std::function<void(WebHarness::Upload&)> edit;
        Fields extra;
        int status;
    };
    const std::vector<Case> cases = {
        {"a won result for a lost match", &lost, flipWin, RecordField(lost),
         Status::ReplayMismatch},
        {"a record edited to add shots", &lost, keepLoss, RecordField(moreShots),
         Status::ReplayMismatch},
        {"a record edited to claim a win", &lost, flipWin, RecordField(claimsWin),
         Status::ReplayMismatch},
        {"no record", &won, nullptr, {}, Status::InvalidParams},
        {"a record that is not one",
         &won,
         nullptr,
         {{MatchVerification::RecordField, "bm90IGEgcmVjb3Jk"}},
         Status::InvalidParams},
        {"an honest lost match", &lost, nullptr, RecordField(lost), Status::Success},
        {"an honest won match", &won, nullptr, RecordField(won), Status::Success},
    };
    int room = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int64_t trophiesBefore = web->Account(token).value("currentTrophy", -1);
        Reply reply = Upload("vroom-" + std::to_string(room++), c.edit, *c.record, c.extra);
        EXPECT_EQ(reply.status(), c.status) << reply.body.dump();
        int64_t trophiesAfter = web->Account(token).value("currentTrophy", -1);
        if (c.status != Status::Success) {
            EXPECT_EQ(trophiesAfter, trophiesBefore);
        } else if (c.record->outcome->LocalWon()) {
            EXPECT_GT(trophiesAfter, trophiesBefore);
        }
    }
    EXPECT_EQ(MatchVerification::ReportSection(web->db()),
              "match verification: 2 verified, 5 refused, 0 disagreeing room matches (0 "
              "agreeing)\n");
}

// Two players of one room each upload their side; the service compares the two and flags the
// match whose sides tell different stories (both paid: the room's result is not settled here).
TEST_P(MatchVerificationTest, RoomMatchSidesAreComparedAndDisagreementsFlagged) {
    std::string ana = web->Veteran("uid-ana", "ANA", 300);
    std::string bo = web->Veteran("uid-bo", "BOB", 300);
    auto side = [](int localHp, int opponentHp, int mine, int theirs) {
        MatchRecord record;
        record.roomMatch = true;
        Mirefall::Replay::MatchOutcome o;
        o.localHp = localHp;
        o.opponentHp = opponentHp;
        o.localMachines = mine;
        o.opponentMachines = theirs;
        o.endCause = Mirefall::Replay::EndCause::HitPoints;
        record.outcome = o;
        return record;
    };
    auto play = [&](const std::string& room, const MatchRecord& anaSide,
                    const MatchRecord& boSide) { PlayRoom(room, ana, anaSide, bo, boSide); };
    play("room-agree", side(2, 0, 1, 2), side(0, 2, 2, 1));
    play("room-both-won", side(2, 0, 1, 2), side(3, 0, 2, 1));
    EXPECT_EQ(MatchVerification::ReportSection(web->db()),
              "match verification: 0 verified, 0 refused, 1 disagreeing room matches (1 "
              "agreeing)\n");
}

// Records that replay to their result but are not this account's match: a stronger weapon or
// level than it has equipped, a bot other than the one its seed draws, a record paid already.
TEST_P(MatchVerificationTest, RecordsOfAnotherLoadoutOrAPaidSeedAreRefused) {
    const MatchRecord stronger = RecordedMatch(true, 300, [](Mirefall::MatchOptions& o) {
        o.localWeapon = Corvane::Core::WeaponType::PhotonWave;
    });
    const MatchRecord higher =
        RecordedMatch(true, 340, [](Mirefall::MatchOptions& o) { o.localWeaponLevel = 3; });
    // The menu would have stored the weapon seed 380's room draws; this record's bot has none.
    const MatchRecord weakBot = RecordedMatch(true, 380, [](Mirefall::MatchOptions& o) {
        Engine::SeededRandom draw(o.seed);
        int drawn = draw.Next(0, 9);
        Engine::PlayerPrefs::SetString("CachedBotWeaponType",
                                       drawn == 0 ? "QuantumFreeze" : "Default");
    });
    const MatchRecord honest = RecordedMatch(true, 420);
    for (const MatchRecord* r : {&stronger, &higher, &weakBot, &honest})
        ASSERT_TRUE(r->outcome);
    struct Case {
        const char* what;
        const MatchRecord* record;
        int status;
        const char* reason;                        // in the refusal
        std::optional<int> issued = std::nullopt;  // the record's own seed when none
    };
    const std::vector<Case> cases = {
        {"a weapon the account has not equipped", &stronger, Status::ReplayMismatch,
         "plays weapon 7 at level 1 but the account has weapon 0 at level 1"},
        {"a level above the account's", &higher, Status::ReplayMismatch, "at level 3 but"},
        {"a bot its seed does not draw", &weakBot, Status::ReplayMismatch, "CachedBotWeaponType"},
        {"an honest record of another seed than the match was given", &honest,
         Status::ReplayMismatch, "but the match was given seed", honest.seed + 1},
        {"an honest record", &honest, Status::Success, ""},
        {"the same record for another match", &honest, Status::ReplayMismatch,
         "was paid for already"},
    };
    int room = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int64_t trophiesBefore = web->Account(token).value("currentTrophy", -1);
        Reply reply = Upload("lroom-" + std::to_string(room++), nullptr, *c.record,
                             RecordField(*c.record), c.issued);
        EXPECT_EQ(reply.status(), c.status) << reply.body.dump();
        EXPECT_NE(reply.body.dump().find(c.reason), std::string::npos) << reply.body.dump();
        int64_t trophiesAfter = web->Account(token).value("currentTrophy", -1);
        if (c.status == Status::Success)
            EXPECT_GT(trophiesAfter, trophiesBefore);
        else
            EXPECT_EQ(trophiesAfter, trophiesBefore);
    }
    EXPECT_EQ(MatchVerification::ReportSection(web->db()),
              "match verification: 1 verified, 5 refused, 0 disagreeing room matches (0 "
              "agreeing)\n");
}

// The seed is drawn by the service, kept with the match and answered to the player, who plays
// it; a record of that seed is paid. The tutorial, whose opponent is scripted, is given none.
TEST_P(MatchVerificationTest, TheServiceIssuesTheBotMatchSeed) {
    Reply created = web->Call("/create_match", token, {{"photon_id", "issued-room"}});
    ASSERT_EQ(created.status(), 200) << created.body.dump();
    const int seed = created.body["data"]["botDetails"].value("seed", 0);
    EXPECT_NE(seed, 0);
    int64_t kept = 0;
    web->db().Transact([&](Store::Connection& c) {
        auto row = c.Execute(
            "SELECT s.seed FROM match_bot_seeds s JOIN matches m ON m.id = s.match_id WHERE "
            "m.room = 'issued-room'");
        ASSERT_FALSE(row.Empty());
        kept = row.rows[0].Int(0);
    });
    EXPECT_EQ(kept, seed);
    ASSERT_EQ(web->Call("/start_match", token, {{"photon_id", "issued-room"}}).status(), 200);
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
    Engine::TemporarySettings settings;
    Mirefall::MatchOptions options;
    options.seed = seed;
    options.skill = 0.95f;
    MatchRecord record;
    Mirefall::HeadlessMatch::Play(options, &Tables(), &record);
    ASSERT_TRUE(record.outcome);
    Reply paid = web->UploadScore(
        token, ResultOf(record, created.body["data"]["botDetails"].value("botTrophy", -1)),
        RecordField(record));
    EXPECT_EQ(paid.status(), 200) << paid.body.dump();

    std::string newcomer = web->Register("uid-new");
    Reply tutorial = web->Call("/create_match", newcomer, {{"photon_id", "Tutorial match"}});
    ASSERT_EQ(tutorial.status(), 200) << tutorial.body.dump();
    EXPECT_EQ(tutorial.body["data"]["botDetails"].value("seed", -1), 0);
}

// A room side's record holds the room as it came in, so the service plays it again too: an
// honest side stands, a side whose record was edited is flagged (the sides are paid either way;
// the room's result is not settled here).
TEST_P(MatchVerificationTest, RoomMatchSidesAreReplayedAndAnEditedSideFlagged) {
    std::optional<MatchRecord> played;
    {
        Engine::TemporarySettings settings;
        played = Mirefall::Testing::RecordLaggedRoomMatch({});
    }
    ASSERT_TRUE(played && played->room && played->outcome);
    // The opponent's side as it claims the match, turned round.
    MatchRecord mirrored;
    mirrored.roomMatch = true;
    Mirefall::Replay::MatchOutcome o = *played->outcome;
    std::swap(o.localHp, o.opponentHp);
    std::swap(o.localKills, o.opponentKills);
    std::swap(o.localMachines, o.opponentMachines);
    mirrored.outcome = o;
    // The same side with the opponent's machines taken out of its record: it still claims them.
    MatchRecord edited = *played;
    std::erase_if(edited.room->inputs, [](const Mirefall::Replay::RoomInput& in) {
        return in.method == "OpponentAttackGhostRPC";
    });
    std::string ana = web->Veteran("uid-ana", "ANA", 300);
    std::string bo = web->Veteran("uid-bo", "BOB", 300);
    PlayRoom("room-honest", ana, *played, bo, mirrored);
    PlayRoom("room-edited", ana, edited, bo, mirrored);
    EXPECT_EQ(MatchVerification::ReportSection(web->db()),
              "match verification: 0 verified, 0 refused, 1 disagreeing room matches (1 "
              "agreeing)\n");
}

// Each side of a room match must have played the loadout the other side saw it play.
TEST_P(MatchVerificationTest, RoomSidesThatSawAnotherLoadoutDisagree) {
    using Mirefall::Replay::RoomValue;
    auto player = [](const char* weapon, int level) {
        return Mirefall::Replay::RoomPlayerEntry{
            1,
            "x",
            {{"weaponType", RoomValue::Of(weapon)},
             {"weaponLevel", RoomValue::Of(RoomValue::Type::Int, level)}}};
    };
    auto side = [&](Mirefall::Replay::RoomPlayerEntry own, Mirefall::Replay::RoomPlayerEntry seen) {
        MatchRecord record;
        record.roomMatch = true;
        record.room.emplace();
        record.room->local = std::move(own);
        record.room->others = {std::move(seen)};
        return record;
    };
    const MatchRecord ana = side(player("EctoBlast", 2), player("DualShot", 1));
    const MatchRecord bo = side(player("DualShot", 1), player("EctoBlast", 2));
    const MatchRecord boSawMore = side(player("DualShot", 1), player("PhotonWave", 5));
    Mirefall::Replay::MatchOutcome o;
    o.endCause = Mirefall::Replay::EndCause::Time;
    web->db().Transact([&](Store::Connection& c) {
        EXPECT_FALSE(MatchVerification::NoteRoomSide(c, 1, 10, o, 0, &ana));
        auto same = MatchVerification::NoteRoomSide(c, 1, 11, o, 0, &bo);
        ASSERT_TRUE(same);
        EXPECT_TRUE(same->accepted) << same->reason;
        MatchVerification::NoteRoomSide(c, 2, 10, o, 0, &ana);
        auto other = MatchVerification::NoteRoomSide(c, 2, 11, o, 0, &boSawMore);
        ASSERT_TRUE(other);
        EXPECT_FALSE(other->accepted);
        EXPECT_NE(other->reason.find("PhotonWave/5"), std::string::npos) << other->reason;
        // A side whose record holds no room says nothing about loadouts.
        MatchRecord claimOnly;
        MatchVerification::NoteRoomSide(c, 3, 10, o, 0, &ana);
        auto unknown = MatchVerification::NoteRoomSide(c, 3, 11, o, 0, &claimOnly);
        ASSERT_TRUE(unknown);
        EXPECT_TRUE(unknown->accepted) << unknown->reason;
    });
}

INSTANTIATE_TEST_SUITE_P(Stores, MatchVerificationTest,
                         testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const auto& info) {
                             return std::string(Store::Testing::StoreKindName(info.param));
                         });

}  // namespace
}  // namespace Services::Web::Testing
