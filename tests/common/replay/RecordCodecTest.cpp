// The record's wire form: what goes in comes out, and whatever a sender could make of the bytes
// (cut short, lengthened, out of range, of another version) is refused with a reason.

#include <gtest/gtest.h>

#include "common/replay/RecordCodec.h"
#include "common/replay/ResultCheck.h"

namespace {

using namespace Mirefall::Replay;

// A finished bot match that the local player won, with most members set away from zero so that a
// field lost in coding breaks equality. Other tests copy it and spoil one field at a time.
MatchRecord Sample() {
    MatchRecord r;
    r.seed = -123456;
    // Far beyond 32 bits, so a narrower field would lose the value.
    r.startWallClockTicks = 639'000'000'000'000'000;
    r.framesBeforeMatch = 1800;
    r.playerName = "GHOSTLY";
    r.localWeapon = 4;
    r.localWeaponLevel = 3;
    r.botWeapon = 9;
    r.botWeaponLevel = 2;
    r.botReaction = std::make_pair(0.5f, 1.5f);
    r.botMissRate = 12.5f;
    r.powerUpKillsNeeded = {10, 12, 12, 14, 10, 16, 12, 10, 8, 0};
    r.storedValues = {{"FakeAiLearn", "[[0.4,0.5]]"}, {"CachedBotTrophy", "42"}};
    // Steps of 137 from frame 100 give 73 inputs, the last at 9964. Frame 100 carries Star, while
    // 237 is divisible by three and carries an empty pattern, which must survive too.
    for (uint32_t f = 100; f < 10000; f += 137)
        r.inputs.push_back({f, f % 3 ? "Star" : ""});
    r.inputs.push_back({9999, "Star"});  // two in one frame
    r.inputs.push_back({9999, "Vee"});
    MatchOutcome o;
    o.localHp = 2;
    o.opponentHp = 0;
    o.localKills = 57;
    o.opponentKills = 49;
    o.localMachines = 1;
    o.opponentMachines = 2;
    o.endCause = EndCause::HitPoints;
    o.endFrame = 10001;
    o.lengthSeconds = 163.75;
    r.outcome = o;
    return r;
}

// A room match's record: the room as found, the clock, own stamps and what the room delivered.
MatchRecord RoomSample() {
    // Turns the bot sample into a room record: the flag is set, the bot's weapon is removed and
    // the room is filled in.
    MatchRecord r = Sample();
    r.roomMatch = true;
    r.botWeapon.reset();
    r.localRandomSeed = 77;
    RoomSide room;
    room.roomName = "room-3";
    room.roomProperties = {{"creationTimestamp", RoomValue::Of(RoomValue::Type::Int, 1'234'567)}};
    auto props = [](const char* weapon) {
        return RoomProperties{{"weaponType", RoomValue::Of(weapon)},
                              {"weaponLevel", RoomValue::Of(RoomValue::Type::Int, 2)}};
    };
    room.local = {1, "ana", props("EctoBlast")};
    room.others = {{2, "bo", props("DualShot")}};
    room.opponentReady = true;
    room.opponentReadyTime = 1234.5675;
    // The second value lies past the wrap of a 32-bit clock: 4,294,967,000 is 296 short of 2^32,
    // so reaching 1,000 is a step of 1,296. The codec must carry a reading smaller than the one
    // before it.
    room.clock = {{0, 4'294'967'000u}, {300, 1'000}};
    room.ownStamps = {0, -3, 2};
    // Appends an input and returns a reference to it for the caller to finish. The next call may
    // reallocate the vector and leave that reference dangling, so each one must be used up before
    // input runs again.
    auto input = [&](uint32_t frame, RoomInput::Kind kind) -> RoomInput& {
        RoomInput in;
        in.frame = frame;
        in.kind = kind;
        in.sender = 2;
        room.inputs.push_back(in);
        return room.inputs.back();
    };
    input(10, RoomInput::Kind::Event).args = {RoomValue::Real(RoomValue::Type::Double, 1234.5)};
    for (uint32_t f = 200; f < 9000; f += 97) {
        RoomInput& shot = input(f, RoomInput::Kind::Message);
        // Stamps grow by 16 for each frame, so frame 200 gives 1,003,200.
        shot.stamp = static_cast<int32_t>(1'000'000 + f * 16);
        shot.component = "PlayerBehaviour";
        shot.method = "OpponentAttackGhostRPC";
        shot.args = {RoomValue::Of(RoomValue::Type::Int, f % 4)};
    }
    // The list stays in rising frame order: 10, then 200 to 8930, then 9500 and 9600.
    input(9500, RoomInput::Kind::PlayerLeft);
    input(9600, RoomInput::Kind::Closed).code = 3;
    r.room = room;
    return r;
}

TEST(RecordCodec, RoundTripsEveryField) {
    const MatchRecord r = Sample();
    const std::string bytes = RecordCodec::Encode(r);
    std::string error;
    auto back = RecordCodec::Decode(bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, r);
    // 75 drawn patterns in a few bytes each.
    EXPECT_LT(bytes.size(), 400u);

    const MatchRecord room = RoomSample();
    const std::string roomBytes = RecordCodec::Encode(room);
    back = RecordCodec::Decode(roomBytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, room);
    // Ninety-odd of the opponent's messages in a dozen bytes each.
    EXPECT_LT(roomBytes.size(), bytes.size() + 1300u);

    // A default record, with no outcome, must pass the decoder's range checks and come back equal.
    MatchRecord bare;
    back = RecordCodec::Decode(RecordCodec::Encode(bare), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, bare);
}

TEST(RecordCodec, RefusesWhatIsNotAWholeRecord) {
    const std::string good = RecordCodec::Encode(Sample());
    // Returns a changed copy, so good stays whole for the cases that follow.
    auto withByte = [&](size_t at, char value) {
        std::string b = good;
        b[at] = value;
        return b;
    };
    // Each copy has a single value out of range, so no other field can be the ground for refusal.
    // Weapon 10 is just above the 9 that Sample uses for the bot, and 101 just above the highest
    // miss rate.
    MatchRecord badHp = Sample();
    badHp.startingHp = 0;
    MatchRecord badWeapon = Sample();
    badWeapon.localWeapon = 10;
    MatchRecord badClock = Sample();
    badClock.matchSeconds = 1e9f;
    MatchRecord badMiss = Sample();
    badMiss.botMissRate = 101.0f;
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The magic fills the first four bytes and the version is the byte at index 4. The oversized
    // case is one byte longer than MaxRecordBytes.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"another magic", "XXXX" + good.substr(4)},
        {"another version", withByte(4, 3)},
        {"cut short", good.substr(0, good.size() - 3)},
        {"bytes after it", good + "x"},
        {"too large", std::string(RecordCodec::MaxRecordBytes + 1, 'M')},
        {"no starting hit points", RecordCodec::Encode(badHp)},
        {"no such weapon", RecordCodec::Encode(badWeapon)},
        {"a match clock of years", RecordCodec::Encode(badClock)},
        {"a miss rate over 100", RecordCodec::Encode(badMiss)},
    };
    for (const Case& c : cases) {
        // Declared anew for each case, so a reason left by an earlier one cannot satisfy the check
        // below.
        std::string error;
        EXPECT_FALSE(RecordCodec::Decode(c.bytes, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // Only the flag changes, so a record that carries a room but calls itself a bot match must be
    // refused.
    MatchRecord botWithRoom = RoomSample();
    botWithRoom.roomMatch = false;
    std::string error;
    EXPECT_FALSE(RecordCodec::Decode(RecordCodec::Encode(botWithRoom), error));
    // Every cut of a good record is refused, never read past its end.
    for (const std::string& whole : {good, RecordCodec::Encode(RoomSample())})
        for (size_t n = 0; n < whole.size(); ++n)
            EXPECT_FALSE(RecordCodec::Decode(whole.substr(0, n), error)) << n;
}

TEST(ResultCheck, BotMatchNeedsTheReplayTheClaimAndTheUploadToAgree) {
    const MatchRecord r = Sample();
    // The record's own claim stands in for the replay, so the two agree until a case changes one
    // of them.
    const MatchOutcome replayed = *r.outcome;
    // Agrees with the outcome in Sample: a win, nobody left, one local machine and two for the
    // opponent.
    const UploadedResult honest{true, false, 1, 2};
    EXPECT_TRUE(ResultCheck::BotMatch(r, replayed, honest).accepted);

    MatchOutcome other = replayed;
    // One extra kill is enough, though the winner and the machines stay the same.
    other.localKills += 1;
    MatchRecord noOutcome = r;
    noOutcome.outcome.reset();
    MatchRecord room = r;
    room.roomMatch = true;
    MatchOutcome unfinished = replayed;
    unfinished.endCause = EndCause::Unfinished;
    // The record is held by pointer, so the local records above must outlive the list; the outcome
    // and the upload are copies.
    struct Case {
        const char* what;
        const MatchRecord* record;
        MatchOutcome replayed;
        UploadedResult uploaded;
    };
    const std::vector<Case> refused = {
        {"replays to another end", &r, other, honest},
        {"claims no outcome", &noOutcome, replayed, honest},
        {"a room match's record", &room, replayed, honest},
        {"never ends", &r, unfinished, honest},
        {"a won match uploaded as a loss", &r, replayed, {false, false, 1, 2}},
        {"machines other than played", &r, replayed, {true, false, 0, 2}},
        {"the bot said to have left", &r, replayed, {true, true, 1, 2}},
    };
    for (const Case& c : refused) {
        Verdict v = ResultCheck::BotMatch(*c.record, c.replayed, c.uploaded);
        EXPECT_FALSE(v.accepted) << c.what;
        EXPECT_FALSE(v.reason.empty()) << c.what;
    }
}

TEST(ResultCheck, RoomSidesMustMirrorEachOther) {
    MatchOutcome a = *Sample().outcome;
    MatchOutcome b = a;
    // Makes b the same match seen from the other side: hit points 2 and 0 become 0 and 2, kills 57
    // and 49 become 49 and 57. The end cause is shared and stays as it is.
    std::swap(b.localHp, b.opponentHp);
    std::swap(b.localMachines, b.opponentMachines);
    std::swap(b.localKills, b.opponentKills);
    EXPECT_TRUE(ResultCheck::RoomMatch(a, b).accepted);
    // Each copy breaks the mirror in one place. Here b's localHp goes from 0 to 1 against an
    // opponentHp of 0 in a; below, opponentMachines goes from 1 to 2 against a's single local
    // machine.
    MatchOutcome hp = b;
    hp.localHp = 1;
    MatchOutcome cause = b;
    cause.endCause = EndCause::Time;
    MatchOutcome machines = b;
    machines.opponentMachines = 2;
    for (const MatchOutcome& other : {hp, cause, machines})
        EXPECT_FALSE(ResultCheck::RoomMatch(a, other).accepted);
}

}  // namespace
